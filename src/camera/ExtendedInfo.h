#pragma once

#include <cstdint>
#include <span>

namespace csu {

// The unit of the volume sizes (1 = bytes, 1024 = kilobytes) that the
// camera's extended info gives: kilobytes when the info holds at least 43
// words, bit 31 is set in words 42 and 8, and bit 29 is set in word 8. The
// word table starts at byte 654, its count at byte 652; an info too short to
// hold them counts in bytes.
uint32_t VolumeSizeUnit(std::span<const uint8_t> extendedInfo);

}  // namespace csu
