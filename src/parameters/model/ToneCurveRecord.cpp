/*
 * Converts the tone-curve record between its 14 camera words and separate 16-bit points, and picks
 * out one channel's points.
 */
#include "parameters/model/ToneCurveRecord.h"

namespace csu {

ChannelPoints PointsOfChannel(const CurvePoints& points, CurveChannel channel) {
  ChannelPoints out{};
  // Green, channel 1, starts at entry 8 and ends at 15.
  const size_t first = 8 * static_cast<size_t>(channel);
  for (size_t i = 0; i < out.size(); ++i) out[i] = points[first + i];
  return out;
}

ToneCurveRecord ToneCurveRecord::FromWords(const ToneCurveWords& w) {
  ToneCurveRecord r;
  r.curveNumber = w[0];
  r.registered = w[1];
  // Words 2 to 13 each hold an x in the low half and its y in the high half.
  for (size_t i = 0; i < 12; ++i) {
    r.points[2 * i] = static_cast<uint16_t>(w[2 + i]);
    r.points[2 * i + 1] = static_cast<uint16_t>(w[2 + i] >> 16);
  }
  return r;
}

ToneCurveWords ToneCurveRecord::ToWords() const {
  ToneCurveWords w{};
  w[0] = curveNumber;
  w[1] = registered;
  ToneCurvePointWords packed = PackPointWords(points);
  for (size_t i = 0; i < packed.size(); ++i) w[2 + i] = packed[i];
  return w;
}

// The values are widened to 32 bits before the shift, so a large y cannot overflow a signed int.
// An x of 0x1234 and a y of 0x5678 give 0x56781234.
ToneCurvePointWords PackPointWords(const CurvePoints& points) {
  ToneCurvePointWords w{};
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = uint32_t{points[2 * i]} | uint32_t{points[2 * i + 1]} << 16;
  return w;
}

}  // namespace csu
