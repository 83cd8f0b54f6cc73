#include "camera/VolumeList.h"

#include <cstring>
#include <new>

#include "camera/ByteOrder.h"

namespace csu {
namespace {

constexpr size_t kEntryHeader = 12;  // a, b, total, free

}  // namespace

bool VolumeList::Parse(const uint8_t* data, size_t length) {
  entries_.clear();
  if (!data || length < 4) return false;
  const std::span<const uint8_t> bytes(data, length);
  const uint32_t count = bytes::LoadU32LE(bytes, 0);
  // Every entry takes at least its header and the name's NUL, so a count
  // that cannot fit is refused before anything is allocated.
  if (count > (length - 4) / (kEntryHeader + 1)) return false;
  try {
    std::vector<VolumeEntry> entries(count);
    size_t p = 4;
    for (VolumeEntry& e : entries) {
      if (length - p < kEntryHeader + 1) return false;
      e.a = bytes::LoadU16LE(bytes, p);
      e.b = bytes::LoadU16LE(bytes, p + 2);
      e.totalSize = bytes::LoadU32LE(bytes, p + 4);
      e.freeSize = bytes::LoadU32LE(bytes, p + 8);
      p += kEntryHeader;
      const void* nul = std::memchr(data + p, 0, length - p);
      if (!nul) return false;
      const size_t nameLength = static_cast<const uint8_t*>(nul) - (data + p);
      e.name.assign(reinterpret_cast<const char*>(data + p), nameLength);
      p += nameLength + 1;
    }
    entries_ = std::move(entries);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace csu
