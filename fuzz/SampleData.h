#pragma once

#include <cstdint>
#include <vector>

#include "camera/ByteOrder.h"
#include "personal/model/PersonalFunctionCatalogue.h"

namespace csu::fuzzing {

// Kind-4 camera data with one entry per function (and, when asked, one for
// a function the catalogue does not know); the value types cycle.
inline std::vector<uint8_t> CameraData(bool withForeign) {
  std::vector<uint8_t> d(2);
  uint16_t count = 0;
  const uint16_t types[] = {3, 4, 5, 6, 0};
  for (uint16_t n : kDataFunctionNumbers) {
    const uint16_t values = n == 25 ? 10 : 4;  // even counts keep 32-bit types whole
    const size_t at = d.size();
    d.resize(at + 14 + 2 * values);
    const uint16_t header[7] = {static_cast<uint16_t>(14 + 2 * values),
                                n,
                                n,
                                1,
                                static_cast<uint16_t>(n % 2u),
                                0,
                                types[count % 5]};
    for (int f = 0; f < 7; ++f) bytes::StoreU16LE(d, at + 2 * f, header[f]);
    for (uint16_t k = 0; k < values; ++k)
      bytes::StoreU16LE(d, at + 14 + 2 * k, static_cast<uint16_t>(n * 16 + k));
    ++count;
  }
  if (withForeign) {
    const size_t at = d.size();
    d.resize(at + 16);
    const uint16_t header[8] = {16, 12, 12, 1, 1, 0, 3, 7};
    for (int f = 0; f < 8; ++f) bytes::StoreU16LE(d, at + 2 * f, header[f]);
    ++count;
  }
  bytes::StoreU16LE(d, 0, count);
  return d;
}

}  // namespace csu::fuzzing
