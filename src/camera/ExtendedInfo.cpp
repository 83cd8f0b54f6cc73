/*
 * Picks the unit for volume sizes from two flag words in the camera's extended info; each check
 * that fails falls back to 1.
 */
#include "camera/ExtendedInfo.h"

#include "camera/ByteOrder.h"

namespace csu {

uint32_t VolumeSizeUnit(std::span<const uint8_t> info) {
  constexpr size_t kCountAt = 652;
  constexpr size_t kWordsAt = 654;
  constexpr size_t kWordsNeeded = 43;
  // 654 + 4 * 43 = 826 bytes, so word 42, at byte 822, lies inside the buffer.
  if (info.size() < kWordsAt + 4 * kWordsNeeded) return 1;
  if (bytes::LoadU16LE(info, kCountAt) < kWordsNeeded) return 1;
  const uint32_t word8 = bytes::LoadU32LE(info, kWordsAt + 4 * 8);
  const uint32_t word42 = bytes::LoadU32LE(info, kWordsAt + 4 * 42);
  if ((word42 & 0x80000000u) && (word8 & 0x80000000u) && (word8 & 0x20000000u)) return 1024;
  return 1;
}

}  // namespace csu
