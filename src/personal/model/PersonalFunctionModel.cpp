/*
 * Holds the constant descriptions of two camera models' personal functions, so that other code can
 * read the differences as data instead of testing for a model. The tables pair a display text with
 * the code stored in a setting, and each model refers to its tables through spans. Tables and
 * models are constants with static lifetime, so the references handed out at the end stay valid
 * for the whole run. Some members refer to table positions or to bits used by the codes, so a
 * table and its model have to be changed together.
 */
#include "personal/model/PersonalFunctionModel.h"

#include "personal/model/PersonalFunctionCatalogue.h"

namespace csu {
namespace {

// Function numbers in increasing order, with gaps at 11, 12, 22 and 26. ApplyDefaults indexes the
// flag words of PersonalFunctionValues with them, so none may exceed 30.
constexpr uint16_t kKind1Functions[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 13, 14,
                                        15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 27, 28};

// Codes rise by 8 each time the speed doubles: 1/500 is 128, 1/1000 is 136, 1/2000 is 144.
constexpr CodeChoice kMaxShutterKind1[] = {
    {"1/500", 128},   {"1/640", 131},  {"1/750", 132},   {"1/800", 133},   {"1/1000", 136},
    {"1/1250", 139},  {"1/1500", 140}, {"1/1600", 141},  {"1/2000", 144},  {"1/2500", 147},
    {"1/3000", 148},  {"1/3200", 149}, {"1/4000", 152},  {"1/5000", 155},  {"1/6000", 156},
    {"1/6400", 157},  {"1/8000", 160}, {"1/10000", 163}, {"1/12000", 164}, {"1/12800", 165},
    {"1/16000", 168},
};

// maxShutterFallback of kKind4 is a position in this list, so adding or removing a row before
// 1/4000 shifts what it selects.
constexpr CodeChoice kMaxShutterKind4[] = {
    {"1/250", 120},  {"1/320", 123},  {"1/350", 124},  {"1/400", 125},  {"1/500", 128},
    {"1/640", 131},  {"1/750", 132},  {"1/800", 133},  {"1/1000", 136}, {"1/1250", 139},
    {"1/1500", 140}, {"1/1600", 141}, {"1/2000", 144}, {"1/2500", 147}, {"1/3000", 148},
    {"1/3200", 149}, {"1/4000", 152}, {"1/5000", 155}, {"1/6000", 156}, {"1/6400", 157},
    {"1/8000", 160},
};

// Each code is a single bit, and together they make 4 + 8 + 16 + 32 + 64 + 128 = 252, the 0xFC in
// clearMasks. A new code needs its bit in that mask.
constexpr CodeChoice kShootingModeKind1[] = {
    {"Program AE", 16},       {"Shutter-Priority AE", 32}, {"Aperture-Priority AE", 64},
    {"Depth-of-Field AE", 8}, {"Manual Exposure", 128},    {"Bulb Exposure", 4},
};

constexpr CodeChoice kShootingModeKind4[] = {
    {"Program AE", 16},       {"Shutter-priority AE", 32}, {"Aperture-priority AE", 64},
    {"Depth-of-field AE", 8}, {"Manual exposure", 128},    {"Bulb exposure", 4},
};

constexpr CodeChoice kMeteringKind1[] = {
    {"Evaluative Metering", 32},
    {"Partial Metering", 64},
    {"Spot Metering", 128},
    {"Center-Weighted Average Metering", 16},
};

constexpr CodeChoice kMeteringKind4[] = {
    {"Evaluative metering", 32},
    {"Partial metering", 64},
    {"Spot metering", 128},
    {"Center-weighted average metering", 16},
};

constexpr CodeChoice kDriveKind1[] = {
    {"Single-Frame Shooting", 4},
    {"Low-Speed Continuous Shooting", 1},
    {"High-Speed Continuous Shooting", 2},
    {"10sec Self-Timer", 16},
    {"2sec Self-Timer", 8},
};

// There is no code 1 here, unlike in the kind-1 list, so this row's mask is 0x1E instead of 0x1F.
constexpr CodeChoice kDriveKind4[] = {
    {"Single-frame", 4},
    {"Continuous shooting", 2},
    {"Self-timer(10-sec.delay)", 16},
    {"Self-timer(2-sec.delay)", 8},
};

constexpr CodeChoice kAfMode[] = {{"SINGLE AF", 2}, {"TRACKING AF", 4}};

constexpr CodeChoice kFocusKind1[] = {{"Automatic", 255}, {"Center Focusing Point", 74}};

constexpr CodeChoice kFocusKind4[] = {{"Automatic Selection", 255}, {"Center AF point", 74}};

// The codes do not follow the list order (4 comes before 3), so a position cannot be derived from
// a code by arithmetic.
constexpr CodeChoice kImageQuality[] = {
    {"RAW(or RAW+Jpeg)", 1},
    {"JPEG Large/Fine", 2},
    {"JPEG Large/Normal", 4},
    {"JPEG Small/Fine", 3},
};

constexpr CodeChoice kWhiteBalance[] = {
    {"Auto", 0},
    {"Daylight", 1},
    {"Shade", 8},
    {"Cloudy", 2},
    {"Tungsten", 3},
    {"Fluorescent", 4},
    {"Flash", 5},
    {"Custom", 6},
    {"Color Temperature", 9},
    {"PC1", kWhiteBalancePc1},
    {"PC2", kWhiteBalancePc2},
    {"PC3", kWhiteBalancePc3},
};

constexpr CodeChoice kParameters[] = {{"Standard", 1}, {"Set1", 2}, {"Set2", 4}, {"Set3", 8}};

constexpr CodeChoice kColorMatrix[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}};

// The bits a P.Fn-25 code occupies: rows 5 to 9 use the whole value.
constexpr uint32_t kWhole = 0xFFFFFFFFu;

// clearChoices, clearMasks and pfdefault::kClearSettings share one row order. Row 2, for example,
// is the drive mode: kDriveKind1, mask 0x1F and default 4, which is single-frame shooting.
constexpr PersonalFunctionModel kKind1{
    .form = PersonalFunctionForm::Values,
    .functions = kKind1Functions,
    .maxShutterSpeeds = kMaxShutterKind1,
    .maxShutterFallback = std::size(kMaxShutterKind1) - 1,  // 1/16000
    .highSpeed = true,
    .clearChoices = {kShootingModeKind1, kMeteringKind1, kDriveKind1, kAfMode, kFocusKind1,
                     kImageQuality, kWhiteBalance, kParameters, kColorMatrix},
    .clearMasks = {0xFC, 0xF0, 0x1F, 0x06, kWhole, kWhole, kWhole, kWhole, kWhole},
    .defaultMaxShutter = 168,
    .defaultFrameLimit = 21,
    .opensOnDefaults = true,
    .frameLimitLabel = "No. Frames for Continuous Shooting:",
};

// The fallback and the default differ here: a code missing from the list selects position 16,
// 1/4000, while a reset writes 160, which is 1/8000.
constexpr PersonalFunctionModel kKind4{
    .form = PersonalFunctionForm::Data,
    .functions = kDataFunctionNumbers,
    .maxShutterSpeeds = kMaxShutterKind4,
    .maxShutterFallback = 16,  // 1/4000
    .highSpeed = false,
    .clearChoices = {kShootingModeKind4, kMeteringKind4, kDriveKind4, kAfMode, kFocusKind4,
                     kImageQuality, kWhiteBalance, kParameters, kColorMatrix},
    .clearMasks = {0xFC, 0xF0, 0x1E, 0x06, kWhole, kWhole, kWhole, kWhole, kWhole},
    .defaultMaxShutter = 160,
    .defaultFrameLimit = 10,
    .opensOnDefaults = false,
    .frameLimitLabel = " No. Frames for Continuous Shooting:",
};

}  // namespace

const PersonalFunctionModel& Kind1FunctionModel() {
  return kKind1;
}

const PersonalFunctionModel& Kind4FunctionModel() {
  return kKind4;
}

}  // namespace csu
