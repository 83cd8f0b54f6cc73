/*
 * Tables that pair each text the pages show with the code stored for it, and one masked search
 * over them. Callers take a list through its accessor and pass it to FindCode to turn a stored
 * code into a list index. The index follows the display order, so reordering a table changes what
 * the pages show but not what is stored.
 */
#include "personal/model/PersonalFunctionCodes.h"

namespace csu {
namespace {

// Each entry is one bit, and together the six fill kShootingModeMask (0x3F). The order is the
// page's, not that of the bits.
constexpr CodeChoice kShootingModeBits[] = {
    {"Program AE", 0x20},        {"Shutter-Priority AE", 0x08}, {"Aperture-Priority AE", 0x01},
    {"Depth-of-field AE", 0x02}, {"Bulb Exposure Mode", 0x10},  {"Manual Exposure", 0x04},
};

// One bit each, filling kMeteringModeMask (0xF0).
constexpr CodeChoice kMeteringModeBits[] = {
    {"Evaluative Metering", 0x20},
    {"Partial Metering", 0x40},
    {"Spot Metering", 0x80},
    {"Center-Weighted Average Metering", 0x10},
};

// The entries in seconds carry a quotation mark after the number.
constexpr CodeChoice kMinShutter[] = {
    {"30\"", 16},  {"25\"", 19},  {"20\"", 20},  {"15\"", 24},  {"13\"", 27},  {"10\"", 28},
    {"8.0\"", 32}, {"6.0\"", 35}, {"5.0\"", 37}, {"4.0\"", 40}, {"3.0\"", 43}, {"3.2\"", 44},
    {"2.5\"", 45}, {"2.0\"", 48}, {"1.6\"", 51}, {"1.5\"", 52}, {"1.3\"", 53}, {"1.0\"", 56},
    {"0.8\"", 59}, {"0.7\"", 60}, {"0.6\"", 61}, {"0.5\"", 64}, {"0.4\"", 67}, {"0.3\"", 68},
    {"1/4", 72},   {"1/5", 75},   {"1/6", 76},   {"1/8", 80},   {"1/10", 83},  {"1/13", 85},
    {"1/15", 88},  {"1/20", 91},  {"1/25", 93},  {"1/30", 96},  {"1/40", 99},  {"1/45", 100},
    {"1/50", 101}, {"1/60", 104},
};

// Kept apart from the minimum list because some equal texts differ in code: "4.5" is 44 here and
// 43 there, "1.8" is 21 here and 20 there. A code has to be looked up in the list of its own
// value.
constexpr CodeChoice kMaxAperture[] = {
    {"1.4", 16}, {"1.6", 19}, {"1.8", 21}, {"2.0", 24}, {"2.2", 27}, {"2.5", 29}, {"2.8", 32},
    {"3.2", 35}, {"3.5", 37}, {"4.0", 40}, {"4.5", 44}, {"5.0", 45}, {"5.6", 48}, {"6.3", 51},
    {"6.7", 52}, {"7.1", 53}, {"8.0", 56}, {"9.0", 59}, {"9.5", 60}, {"10", 61},  {"11", 64},
    {"13", 68},  {"14", 69},  {"16", 72},  {"18", 75},  {"19", 76},  {"20", 77},  {"22", 80},
    {"25", 83},  {"27", 84},  {"29", 85},  {"32", 88},  {"36", 91},  {"38", 92},  {"40", 93},
    {"45", 96},  {"51", 99},  {"54", 100}, {"57", 101}, {"64", 104}, {"72", 107}, {"76", 108},
    {"81", 109}, {"91", 112},
};

constexpr CodeChoice kMinAperture[] = {
    {"1.0", 8},  {"1.1", 11}, {"1.2", 12}, {"1.4", 16}, {"1.6", 19}, {"1.8", 20}, {"2.0", 24},
    {"2.2", 27}, {"2.5", 28}, {"2.8", 32}, {"3.2", 35}, {"3.5", 36}, {"4.0", 40}, {"4.5", 43},
    {"5.0", 45}, {"5.6", 48}, {"6.3", 51}, {"6.7", 52}, {"7.1", 53}, {"8.0", 56}, {"9.0", 59},
    {"9.5", 60}, {"10", 61},  {"11", 64},  {"13", 67},  {"14", 69},  {"16", 72},  {"18", 75},
    {"19", 76},  {"20", 77},  {"22", 80},  {"25", 83},  {"27", 84},  {"29", 85},  {"32", 88},
    {"36", 91},  {"38", 92},  {"40", 93},  {"45", 96},  {"51", 99},  {"54", 100}, {"57", 101},
    {"64", 104}, {"72", 107},
};

constexpr CodeChoice kBracketShots[] = {{"2", 2}, {"3", 3}, {"5", 5}, {"7", 7}};

// Codes fall as speed rises: 8 is stored as 20 - 2 x 8 = 4. This list and the low-speed one share
// no code, so a code belongs to at most one of them.
constexpr CodeChoice kHighSpeed[] = {{"8", 4}, {"7", 6}, {"6", 8}, {"5", 10}, {"4", 12}};
constexpr CodeChoice kLowSpeed[] = {{"3", 14}, {"2", 16}, {"1", 18}};

// Bit 1 stands for the main dial and bit 2 for the rear one, so both dials make 2 | 4 = 6. With
// neither bit set no entry matches.
constexpr CodeChoice kDial[] = {
    {"Main Dial only", 2}, {"Rear Control Dial only", 4}, {"Both dials", 6}};
// Zero is a real choice here, so a zero value must not be taken as unset.
constexpr CodeChoice kEnlargement[] = {{"Shows from image center", 0},
                                       {"Shows from last enlarged part", 1}};

}  // namespace

// Both sides are masked, so bits outside `mask` never prevent a match: 0x1268 under 0xFF becomes
// 0x68 = 104, which is "1/60" in the minimum shutter list. The first match wins, and an empty list
// gives no index.
std::optional<size_t> FindCode(std::span<const CodeChoice> choices, uint32_t code, uint32_t mask) {
  for (size_t i = 0; i < choices.size(); ++i)
    if ((choices[i].code & mask) == (code & mask)) return i;
  return std::nullopt;
}

std::span<const CodeChoice> ShootingModeBits() {
  return kShootingModeBits;
}
std::span<const CodeChoice> MeteringModeBits() {
  return kMeteringModeBits;
}
std::span<const CodeChoice> MinShutterSpeeds() {
  return kMinShutter;
}
std::span<const CodeChoice> MaxApertures() {
  return kMaxAperture;
}
std::span<const CodeChoice> MinApertures() {
  return kMinAperture;
}
std::span<const CodeChoice> BracketShotCounts() {
  return kBracketShots;
}
std::span<const CodeChoice> HighSpeedCodes() {
  return kHighSpeed;
}
std::span<const CodeChoice> LowSpeedCodes() {
  return kLowSpeed;
}
std::span<const CodeChoice> DialChoices() {
  return kDial;
}
std::span<const CodeChoice> EnlargementChoices() {
  return kEnlargement;
}

}  // namespace csu
