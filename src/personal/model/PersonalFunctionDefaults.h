#pragma once

#include <cstdint>

// Default codes of the personal functions (the "Reset" settings), but for
// the maximum shutter speed and the frame limit, which are the model's
// (PersonalFunctionModel). Each is written only into the bits its encoding
// uses.
namespace csu::pfdefault {

inline constexpr uint32_t kAllowedShootingModes = 63;
inline constexpr uint32_t kAllowedMeteringModes = 240;
inline constexpr uint32_t kManualMetering = 16;  // center-weighted average
inline constexpr uint32_t kMinShutterSpeed = 16;
inline constexpr uint32_t kMaxAperture = 112;
inline constexpr uint32_t kMinAperture = 8;
inline constexpr uint32_t kBracketShots = 3;
inline constexpr uint32_t kHighSpeed = 4;
inline constexpr uint32_t kLowSpeed = 14;  // also the kind-4 continuous speed
inline constexpr uint32_t kTimers[3] = {96, 256, 32};
inline constexpr uint32_t kClearSettings[9] = {16, 32, 4, 2, 255, 2, 0, 1, 1};
inline constexpr uint32_t kDialChoice = 2;
inline constexpr uint32_t kEnlargement = 0;

}  // namespace csu::pfdefault
