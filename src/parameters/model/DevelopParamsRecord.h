#pragma once

#include <array>
#include <cstdint>

#include "camera/CameraTypes.h"

namespace csu {

// A developing-parameter set of model kind 2 (44 bytes, eleven words). The
// carried words mean nothing to the library and go back as they came.
struct DevelopParamsRecord {
  uint32_t setNumber = 0;  // 1 to 3
  uint32_t onCamera = 0;
  int32_t sharpness = 0;  // -1 low, 0 normal, +1 high
  uint32_t carried3 = 0;
  int32_t colorSaturation = 0;
  int32_t contrast = 0;
  std::array<uint32_t, 5> carried{};  // words 6 to 10

  static DevelopParamsRecord FromWords(const DevelopParamsWords& words);
  DevelopParamsWords ToWords() const;

  // An absent set, and the record that deletes set n: number n, zeros elsewhere.
  static DevelopParamsRecord Empty(uint32_t setNumber);

  bool operator==(const DevelopParamsRecord&) const = default;
};

// The three sliders run from 0 to 2; a value outside -1 to +1 puts its
// slider at the nearer end.
inline constexpr int kDevelopSliderMax = 2;
constexpr int SliderPosition(int32_t value) {
  return value < -1 ? 0 : value > 1 ? kDevelopSliderMax : static_cast<int>(value) + 1;
}
constexpr int32_t ValueOfSliderPosition(int position) {
  return position - 1;
}

// The level under which LevelText shows each value. Doubling a camera's or
// a file's value may leave the int range; such a level stays at its end
// (and shows as any level outside -2 to +2 does).
constexpr int DoubledLevel(int32_t value) {
  const int64_t level = 2 * int64_t{value};
  return level > INT32_MAX ? INT32_MAX : level < INT32_MIN ? INT32_MIN : static_cast<int>(level);
}
constexpr int ContrastLevel(int32_t contrast) {
  return DoubledLevel(contrast);
}
constexpr int SharpnessLevel(int32_t sharpness) {
  return DoubledLevel(sharpness);
}
constexpr int SaturationLevel(int32_t saturation) {
  return saturation;
}

}  // namespace csu
