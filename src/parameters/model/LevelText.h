#pragma once

#include <cstdint>
#include <string>

namespace csu {

// The string-table text shown for a developing value at level k (contrast
// and sharpness at twice their value, colour saturation at its value):
//   -2 -> 3003 " Low", -1 -> 3004 " Low", +1 -> 3007 " High",
//   +2 -> 3006 " High", anything else -> 3005 " Normal".
uint32_t LevelTextId(int level);

// The text itself, from the string table (empty when the table lacks it).
std::string LevelText(int level);

}  // namespace csu
