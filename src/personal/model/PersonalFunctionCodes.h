#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The value codes of the personal functions, each list in the order in which
// the pages show it. The same codes serve both camera forms; the lists whose
// texts or entries differ between models are the model's
// (PersonalFunctionModel).
namespace csu {

struct CodeChoice {
  std::string_view text;
  uint16_t code;
};

// Replaces the bits of `mask` in `value` with those of `code`; all other bits
// stay as they were.
constexpr uint32_t ReplaceBits(uint32_t value, uint32_t mask, uint32_t code) {
  return (value & ~mask) | (code & mask);
}

// The index of the choice whose code equals `code` under `mask`, if any.
std::optional<size_t> FindCode(std::span<const CodeChoice> choices, uint32_t code,
                               uint32_t mask = 0xFFFFFFFFu);

// P.Fn-01: a set bit allows the mode. Listed in the order of the page's
// disable boxes; the texts are the names used in the summary.
inline constexpr uint32_t kShootingModeMask = 0x3F;
std::span<const CodeChoice> ShootingModeBits();

// P.Fn-02 allowed metering modes and the P.Fn-03 metering mode (bits 4-7).
inline constexpr uint32_t kMeteringModeMask = 0xF0;
std::span<const CodeChoice> MeteringModeBits();

// P.Fn-04: the minimum list (the maximum list is the model's); low byte.
inline constexpr uint32_t kCodeByteMask = 0xFF;
std::span<const CodeChoice> MinShutterSpeeds();

// P.Fn-05, low byte. Equal texts may carry different codes in the two lists.
std::span<const CodeChoice> MaxApertures();
std::span<const CodeChoice> MinApertures();

// P.Fn-08: the number of shots as itself.
std::span<const CodeChoice> BracketShotCounts();

// P.Fn-19: code = 20 - 2 x the displayed speed. Kind 4 has one continuous
// speed, which uses the low-speed list.
std::span<const CodeChoice> HighSpeedCodes();
std::span<const CodeChoice> LowSpeedCodes();

// P.Fn-23: the camera counts timer lengths in sixteenths of a second.
constexpr uint32_t TimerValueFromSeconds(uint32_t seconds) {
  return seconds * 16;
}
constexpr uint32_t TimerSecondsFromValue(uint32_t value) {
  return (value / 16) & 0xFFF;
}

// P.Fn-25: nine settings in this order. Their choices and the bits a code
// occupies are the model's: the white-balance list holds the fixed entries
// and then PC1 to PC3, the parameters list "Standard" and then Set1 to Set3
// (the page offers the added entries only when the camera holds them).
enum class ClearSetting : uint8_t {
  ShootingMode = 0,
  MeteringMode,
  DriveMode,
  AfMode,
  FocusingPoint,
  ImageQuality,
  WhiteBalance,
  Parameters,
  ColorMatrix,
};
inline constexpr size_t kClearSettingCount = 9;

// White-balance codes that select a personal white-balance slot.
inline constexpr uint16_t kWhiteBalancePc1 = 10;
inline constexpr uint16_t kWhiteBalancePc2 = 11;
inline constexpr uint16_t kWhiteBalancePc3 = 12;
// Parameter codes: Standard and the three sets (2, 4, 8 = 1 << set number).
inline constexpr uint16_t kParametersStandard = 1;
constexpr uint16_t ParameterSetCode(unsigned setNumber) {
  return static_cast<uint16_t>(1u << setNumber);
}

// P.Fn-27, bits 1-2.
inline constexpr uint32_t kDialChoiceMask = 0x06;
std::span<const CodeChoice> DialChoices();

// P.Fn-30 (kind 4), whole value.
std::span<const CodeChoice> EnlargementChoices();

}  // namespace csu
