#pragma once

#include <cstdint>
#include <string>

namespace csu {

class VolumeList;

// A memory-card size as the page shows it: a number and its unit text.
struct CardSizeText {
  std::string value;
  std::string unit;
};

// size counts units of `unit` bytes (1 or 1024). Below 1 MB whole kilobytes;
// below 1 GB megabytes, above gigabytes, both with two truncated decimals.
// Computed in 64 bits, so byte counts of a gigabyte and more do not overflow.
CardSizeText FormatCardSize(uint32_t size, uint32_t unit);

// Bit 1 for the first volume, bit 2 for the second, set when that volume
// holds a card (a total or free size that is not 0).
uint32_t InstalledSlotMask(const VolumeList& volumes);

}  // namespace csu
