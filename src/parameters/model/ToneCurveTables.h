#pragma once

#include <array>
#include <cstdint>

#include "parameters/model/ToneCurveRecord.h"

// The tables drawn for one channel of a tone curve, both 4096 entries on a
// 0 to 4095 scale:
//   S, the curve table, indexed by input level;
//   T, the display table, indexed by position on a logarithmic input axis
//      that starts at input level 16.
namespace csu {

inline constexpr int kCurveLevels = 4096;
using CurveTable = std::array<uint16_t, kCurveLevels>;

// A point value on the 0 to 65535 scale as a 12-bit level:
// floor(u x 4095 / 65535).
constexpr int ScaleTo12Bits(uint16_t u) {
  return static_cast<int>(uint32_t{u} * 4095u / 65535u);
}

// The points scaled to 12 bits become four knots between the fixed knots
// (0, 0) and (4095, 4095), which a natural cubic spline joins. Everything is
// computed in single precision, as the camera's own curve is. The points are
// used as given, unsorted; every entry still lies within 0 to 4095.
CurveTable ComputeCurveTable(const ChannelPoints& points);

// T[i] = S[input level shown at display position i].
CurveTable ComputeDisplayTable(const CurveTable& curve);

// The input level shown at each display position:
// trunc(16 x 10^(i x log10(255.9375) / 4095)). It does not depend on the
// curve, so it is computed once.
const CurveTable& DisplayInputLevels();

// The display position of an input level: 0 below 16, else
// trunc(log10(v / 16) x 4095 / log10(255.9375)), at most 4095.
int LogPosition(int level);

}  // namespace csu
