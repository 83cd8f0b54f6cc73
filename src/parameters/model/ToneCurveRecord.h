#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "camera/CameraTypes.h"

namespace csu {

// The 24 curve points: x1, y1 ... x4, y4 for red, then green, then blue, on a
// 0 to 65535 scale.
using CurvePoints = std::array<uint16_t, 24>;
// One channel's eight values.
using ChannelPoints = std::array<uint16_t, 8>;

enum class CurveChannel : uint8_t { Red = 0, Green = 1, Blue = 2 };
ChannelPoints PointsOfChannel(const CurvePoints& points, CurveChannel channel);

// The tone-curve record (56 bytes): curve number, registered, the 24 points
// as 16-bit numbers.
struct ToneCurveRecord {
  uint32_t curveNumber = 0;
  uint32_t registered = 0;  // nonzero: the camera holds the curve
  CurvePoints points{};

  static ToneCurveRecord FromWords(const ToneCurveWords& words);
  ToneCurveWords ToWords() const;
};

// The points packed two to a word as the record holds them (the first of each
// pair in the low half).
ToneCurvePointWords PackPointWords(const CurvePoints& points);

}  // namespace csu
