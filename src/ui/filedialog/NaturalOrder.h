#pragma once

#include <string_view>

namespace csu::ui {

// Compares two names as a person sorts them: letters without regard to case,
// and runs of digits by their value, so "file9" comes before "file10".
// Names that differ only in case or leading zeros still get a fixed order.
// Negative, zero or positive as a sorts before, with or after b.
int CompareNatural(std::string_view a, std::string_view b);

inline bool NaturalLess(std::string_view a, std::string_view b) {
  return CompareNatural(a, b) < 0;
}

}  // namespace csu::ui
