// The eight function pages of both model kinds, as tables.
#include "personal/FunctionPageIds.h"
#include "personal/FunctionPageTable.h"

namespace csu {
namespace {

using namespace pfpageids;
using P = FunctionPart;

// Exposure functions 1: a checked box disables its mode.
constexpr FunctionControl kShootingModeBoxes[] = {
    {.part = P::DisableBox, .id = kDisableProgram, .mask = 0x3F, .code = 0x20, .nameId = 4001},
    {.part = P::DisableBox,
     .id = kDisableShutterPriority,
     .mask = 0x3F,
     .code = 0x08,
     .nameId = 4002},
    {.part = P::DisableBox,
     .id = kDisableAperturePriority,
     .mask = 0x3F,
     .code = 0x01,
     .nameId = 4003},
    {.part = P::DisableBox, .id = kDisableDepthOfField, .mask = 0x3F, .code = 0x02, .nameId = 4004},
    {.part = P::DisableBox, .id = kDisableBulb, .mask = 0x3F, .code = 0x10, .nameId = 4005},
    {.part = P::DisableBox, .id = kDisableManual, .mask = 0x3F, .code = 0x04, .nameId = 4006},
};
// The four codes together fill the mask 0xF0, one bit for each mode. With no box checked the
// allowed bits are 0xF0; checking Partial clears 0x40 and leaves 0xB0.
constexpr FunctionControl kMeteringModeBoxes[] = {
    {.part = P::DisableBox, .id = kDisableEvaluative, .mask = 0xF0, .code = 0x20, .nameId = 4007},
    {.part = P::DisableBox, .id = kDisablePartial, .mask = 0xF0, .code = 0x40, .nameId = 4008},
    {.part = P::DisableBox, .id = kDisableSpot, .mask = 0xF0, .code = 0x80, .nameId = 4009},
    {.part = P::DisableBox,
     .id = kDisableCenterWeighted,
     .mask = 0xF0,
     .code = 0x10,
     .nameId = 4010},
};
// Without KeepOne a user could check every box of a row and leave 0, no mode allowed at all.
constexpr FunctionRow kExposure1Rows[] = {
    {1, kFn01, kShootingModeBoxes, FunctionRule::KeepOne},
    {2, kFn02, kMeteringModeBoxes, FunctionRule::KeepOne},
};

// Exposure functions 2.
constexpr FunctionControl kManualMeteringButtons[] = {
    {.part = P::Radio, .id = kEvaluative, .mask = 0xF0, .code = 0x20},
    {.part = P::Radio, .id = kPartial, .mask = 0xF0, .code = 0x40},
    {.part = P::Radio, .id = kSpot, .mask = 0xF0, .code = 0x80},
    {.part = P::Radio, .id = kCenterWeighted, .mask = 0xF0, .code = 0x10, .opening = 1},
};
// A code the list lacks: the maximum shutter speed falls back to the model's
// entry (1/16000 on kind 1, 1/4000 on kind 4), the maximum aperture to 91,
// the minimums to their first entry. Kind 1 opens on the same choices.
constexpr FunctionControl kShutterLists[] = {
    {.part = P::CodeList,
     .id = kMaxShutter,
     .labelId = kMaxShutterLabel,
     .value = 1,
     .mask = kCodeByteMask,
     .list = ChoiceList::MaxShutter,
     .opening = 20},
    {.part = P::CodeList,
     .id = kMinShutter,
     .labelId = kMinShutterLabel,
     .value = 2,
     .mask = kCodeByteMask,
     .list = ChoiceList::MinShutter,
     .fallback = 0,
     .opening = 0},
};
constexpr FunctionControl kApertureLists[] = {
    {.part = P::CodeList,
     .id = kMaxAperture,
     .labelId = kMaxApertureLabel,
     .value = 1,
     .mask = kCodeByteMask,
     .list = ChoiceList::MaxAperture,
     .fallback = 43,
     .opening = 43},
    {.part = P::CodeList,
     .id = kMinAperture,
     .labelId = kMinApertureLabel,
     .value = 2,
     .mask = kCodeByteMask,
     .list = ChoiceList::MinAperture,
     .fallback = 0,
     .opening = 0},
};
// FirstRadio depends on Evaluative standing first among the metering buttons. The opening choice
// of kind 1 is a different one, Center Weighted, so reordering the buttons changes the rule's
// choice but not the opening.
constexpr FunctionRow kExposure2Rows[] = {
    {3, kFn03, kManualMeteringButtons, FunctionRule::FirstRadio},
    {4, kFn04, kShutterLists},
    {5, kFn05, kApertureLists},
};

// Exposure functions 3.
constexpr FunctionControl kShotCountList[] = {
    {.part = P::NumberList,
     .id = kShotCount,
     .labelId = kShotCountLabel,
     .list = ChoiceList::BracketShots,
     .opening = 1},
};
// A row with only a number and a box id has no values: its function is just the state of its box.
// For the shot count, the opening 1 is a list position, the second entry, and not a count of one
// shot.
constexpr FunctionRow kExposure3Rows[] = {
    {6, kFn06}, {7, kFn07}, {8, kFn08, kShotCountList}, {9, kFn09}, {10, kFn10},
};

// AF functions: boxes only; kind 4 has no P.Fn-13.
constexpr FunctionRow kAfRowsKind1[] = {
    {13, kFn13}, {14, kFn14}, {15, kFn15}, {16, kFn16}, {17, kFn17}, {18, kFn18},
};
// A view of the kind 1 array without its first row, which leaves P.Fn-14 to P.Fn-18. P.Fn-13 must
// stay first there, or kind 4 loses another function instead.
constexpr std::span<const FunctionRow> kAfRowsKind4 = std::span(kAfRowsKind1).subspan(1);

// Drive functions. Kind 4 has one continuous speed, in the low-speed list.
constexpr FunctionControl kHighSpeedList = {.part = P::CodeList,
                                            .id = kHighSpeed,
                                            .labelId = kHighSpeedLabel,
                                            .value = 1,
                                            .list = ChoiceList::HighSpeed,
                                            .fallback = 0,
                                            .opening = 0};
constexpr FunctionControl kLowSpeedList = {.part = P::CodeList,
                                           .id = kLowSpeed,
                                           .labelId = kLowSpeedLabel,
                                           .value = 2,
                                           .list = ChoiceList::LowSpeed,
                                           .fallback = 0,
                                           .opening = 0};
constexpr FunctionControl kSpeedListsKind1[] = {kHighSpeedList, kLowSpeedList};
// Value 1 of P.Fn-19 has no control here, so the kind 4 page neither shows nor sets a high speed.
constexpr FunctionControl kSpeedListsKind4[] = {kLowSpeedList};

constexpr FunctionControl kFrameLimitBox[] = {
    {.part = P::NumberEdit,
     .id = kFrameLimit,
     .labelId = kFrameLimitLabel,
     .opening = 21,
     .limit = 3,
     .range = EditCheck::FrameLimit},
};
constexpr FunctionRow kDriveRowsKind1[] = {
    {19, kFn19, kSpeedListsKind1},
    {20, kFn20, kFrameLimitBox},
    {21, kFn21},
};
// Only the speed lists differ from kind 1. The frame-limit box is shared because its range already
// holds a maximum for each kind.
constexpr FunctionRow kDriveRowsKind4[] = {
    {19, kFn19, kSpeedListsKind4},
    {20, kFn20, kFrameLimitBox},
    {21, kFn21},
};

// Other functions 1: the timers in seconds; the camera counts sixteenths,
// in the low 16 bits of the value.
constexpr EditRange kTimerRange = {.minimum = 0,
                                   .maximum = 3600,
                                   .messageId = 4506,
                                   .captionId = 4505,
                                   .passesToDialogButtons = false,
                                   .showSetsLastValid = false};
constexpr FunctionControl Timer(int id, int labelId, uint8_t value, int opening) {
  return {.part = P::NumberEdit,
          .id = id,
          .labelId = labelId,
          .value = value,
          .mask = 0xFFFF,
          .opening = opening,
          .limit = 5,
          .scale = 16,
          .shownMask = 0xFFF,
          .range = EditCheck::Timer};
}
constexpr FunctionControl kTimerBoxes[] = {
    Timer(kTimer6, kTimer6Label, 1, 6),
    Timer(kTimer16, kTimer16Label, 2, 16),
    Timer(kPostRelease, kPostReleaseLabel, 3, 2),
};
constexpr FunctionRow kOther1Rows[] = {{23, kFn23, kTimerBoxes}, {24, kFn24}};

// Other functions 2: the nine P.Fn-25 rows. A code that a row lacks keeps
// its selection; kind 1 opens on the first entries but "JPEG Large/Fine".
constexpr FunctionControl ClearRow(ClearSetting row, AddedEntries added = AddedEntries::None) {
  const auto i = static_cast<size_t>(row);
  return {.part = P::CodeList,
          .id = kClearLists[i],
          .labelId = kClearLabels[i],
          .value = static_cast<uint8_t>(i + 1),
          .list = ChoiceList::ClearSetting,
          .row = row,
          .added = added,
          .opening = row == ClearSetting::ImageQuality ? 1 : 0};
}
constexpr FunctionControl kClearRows[] = {
    ClearRow(ClearSetting::ShootingMode),
    ClearRow(ClearSetting::MeteringMode),
    ClearRow(ClearSetting::DriveMode),
    ClearRow(ClearSetting::AfMode),
    ClearRow(ClearSetting::FocusingPoint),
    ClearRow(ClearSetting::ImageQuality),
    ClearRow(ClearSetting::WhiteBalance, AddedEntries::WhiteBalanceSlots),
    ClearRow(ClearSetting::Parameters, AddedEntries::ParameterSets),
    ClearRow(ClearSetting::ColorMatrix),
};
constexpr FunctionRow kOther2Rows[] = {{25, kFn25, kClearRows}};

// Other functions 3.
constexpr FunctionControl kDialButtons[] = {
    {.part = P::Radio, .id = kMainDialOnly, .mask = kDialChoiceMask, .code = 2, .opening = 1},
    {.part = P::Radio, .id = kRearDialOnly, .mask = kDialChoiceMask, .code = 4},
    {.part = P::Radio, .id = kBothDials, .mask = kDialChoiceMask, .code = 6},
};
// Code 0 is a real choice here, so a stored 0 means the image center and not a missing value. No
// opening is given because only kind 4 has this row, and its pages open empty.
constexpr FunctionControl kEnlargementButtons[] = {
    {.part = P::Radio, .id = kFromImageCenter, .code = 0},
    {.part = P::Radio, .id = kFromLastEnlarged, .code = 1},
};
// The code for both dials, 6, is 2 and 4 combined. Testing a single bit cannot tell it from a
// one-dial choice; the whole masked value has to match.
constexpr FunctionRow kOther3RowsKind1[] = {
    {27, kFn27, kDialButtons, FunctionRule::FirstRadio},
    {28, kFn28},
};
constexpr FunctionRow kOther3RowsKind4[] = {
    {27, kFn27, kDialButtons, FunctionRule::FirstRadio},
    {28, kFn28},
    {30, kFn30, kEnlargementButtons, FunctionRule::FirstRadio},
    {31, kFn31},
};

}  // namespace

namespace pftable {
constinit const FunctionPageTable kExposure1{kExposure1Rows};
constinit const FunctionPageTable kExposure2{kExposure2Rows};
constinit const FunctionPageTable kExposure3{kExposure3Rows};
constinit const FunctionPageTable kAfKind1{kAfRowsKind1};
constinit const FunctionPageTable kAfKind4{kAfRowsKind4};
constinit const FunctionPageTable kDriveKind1{kDriveRowsKind1};
constinit const FunctionPageTable kDriveKind4{kDriveRowsKind4};
constinit const FunctionPageTable kOther1{kOther1Rows, EventChain::Page};
constinit const FunctionPageTable kOther2{kOther2Rows, EventChain::Page};
constinit const FunctionPageTable kOther3Kind1{kOther3RowsKind1};
constinit const FunctionPageTable kOther3Kind4{kOther3RowsKind4};
}  // namespace pftable

const EditRange& TimerRange() {
  return kTimerRange;
}

std::span<const CodeChoice> ListChoices(const FunctionControl& control,
                                        const PersonalFunctionModel& model) {
  switch (control.list) {
    case ChoiceList::MaxShutter:
      return model.maxShutterSpeeds;
    case ChoiceList::MinShutter:
      return MinShutterSpeeds();
    case ChoiceList::MaxAperture:
      return MaxApertures();
    case ChoiceList::MinAperture:
      return MinApertures();
    case ChoiceList::BracketShots:
      return BracketShotCounts();
    case ChoiceList::HighSpeed:
      return HighSpeedCodes();
    case ChoiceList::LowSpeed:
      return LowSpeedCodes();
    case ChoiceList::ClearSetting:
      return model.ClearChoices(control.row);
    case ChoiceList::None:
      break;
  }
  return {};
}

int ListFallback(const FunctionControl& control, const PersonalFunctionModel& model) {
  if (control.list == ChoiceList::MaxShutter) return model.maxShutterFallback;
  return control.fallback;
}

uint32_t ControlMask(const FunctionControl& control, const PersonalFunctionModel& model) {
  if (control.list == ChoiceList::ClearSetting) return model.ClearMask(control.row);
  return control.mask;
}

}  // namespace csu
