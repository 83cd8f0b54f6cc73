#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Fixed-width loads and stores for the camera records (little-endian) and the
// settings files (big-endian). Callers check the bounds; these never do.
namespace csu::bytes {

inline uint16_t LoadU16LE(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline uint32_t LoadU32LE(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline uint16_t LoadU16BE(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}
inline uint32_t LoadU32BE(std::span<const uint8_t> b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
         (static_cast<uint32_t>(b[at + 2]) << 8) | static_cast<uint32_t>(b[at + 3]);
}

inline void StoreU16LE(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32LE(std::span<uint8_t> b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void StoreU16BE(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
inline void StoreU32BE(std::span<uint8_t> b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Swaps the two bytes at `at` in place (one 16-bit field changes byte order).
inline void Swap16(std::span<uint8_t> b, size_t at) {
  uint8_t t = b[at];
  b[at] = b[at + 1];
  b[at + 1] = t;
}
inline void Swap32(std::span<uint8_t> b, size_t at) {
  uint8_t t0 = b[at], t1 = b[at + 1];
  b[at] = b[at + 3];
  b[at + 1] = b[at + 2];
  b[at + 2] = t1;
  b[at + 3] = t0;
}

}  // namespace csu::bytes
