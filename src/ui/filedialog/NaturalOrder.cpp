/*
 * Orders two names by walking both at once, taking digits met in both as one number and comparing
 * other bytes with A-Z folded to lower case. A difference in value or letter decides at once;
 * leading zeros, and after them letter case, only settle names that are otherwise equal.
 */
#include "ui/filedialog/NaturalOrder.h"

namespace csu::ui {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

}  // namespace

int CompareNatural(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  int zerosTie = 0;  // more leading zeros sort later among equal numbers
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::size_t startA = i, startB = j;
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      const std::size_t valueA = i, valueB = j;
      while (i < a.size() && IsDigit(a[i])) ++i;
      while (j < b.size() && IsDigit(b[j])) ++j;
      // Without leading zeros, the longer run is the larger number.
      const std::size_t lengthA = i - valueA, lengthB = j - valueB;
      if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
      // Runs of equal length compare as text just as they do by value, so no number is built and a
      // very long run cannot overflow.
      if (int c = a.substr(valueA, lengthA).compare(b.substr(valueB, lengthB)); c != 0) return c;
      // The first difference in zeros stands: "a1b01" sorts before "a01b1", whatever the second
      // number's zeros say.
      if (zerosTie == 0) {
        const std::size_t zerosA = valueA - startA, zerosB = valueB - startB;
        if (zerosA != zerosB) zerosTie = zerosA < zerosB ? -1 : 1;
      }
      continue;
    }
    const unsigned char ca = Folded(a[i]), cb = Folded(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i, ++j;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  if (zerosTie != 0) return zerosTie;
  const int exact = a.compare(b);
  return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

}  // namespace csu::ui
