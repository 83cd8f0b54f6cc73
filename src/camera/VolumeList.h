#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace csu {

struct VolumeEntry {
  uint16_t a = 0;  // not interpreted
  uint16_t b = 0;  // not interpreted
  uint32_t totalSize = 0;
  uint32_t freeSize = 0;
  std::string name;

  // No card in this slot.
  bool IsEmptySlot() const { return totalSize == 0 && freeSize == 0; }
};

// The camera's volumes as GetVolumeList returns them. Sizes are in the unit
// that the extended info gives (bytes or kilobytes).
class VolumeList {
 public:
  size_t Count() const { return entries_.size(); }
  // Null for i >= Count().
  const VolumeEntry* Entry(size_t i) const { return i < entries_.size() ? &entries_[i] : nullptr; }

  // Reads a 32-bit count and that many packed entries (16-bit a and b,
  // 32-bit total and free size, NUL-terminated name). False, with the list
  // emptied, when the count or an entry runs past the data or memory runs out.
  bool Parse(const uint8_t* data, size_t length);

 private:
  std::vector<VolumeEntry> entries_;
};

}  // namespace csu
