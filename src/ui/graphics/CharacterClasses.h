#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace csu::ui {

// What the text code needs to know of a character beyond its glyph.

// Whether a character asks to be laid out with its text as a whole: a
// right-to-left script (Hebrew, Arabic, ...), placed by the bidirectional
// algorithm; a script whose letters join or reorder (Arabic, the Indic
// scripts, ...), shaped; or a bidi control.
bool NeedsShaping(char32_t c);
// Whether any character of the text may: a byte scan that passes over Latin,
// Greek, Cyrillic and every text without a lead byte past U+0590.
inline bool MayNeedShaping(std::string_view text) {
  std::size_t i = 0;
  // ASCII, most of every text, eight bytes at a time.
  for (uint64_t word; i + 8 <= text.size(); i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0xD6) return true;
  }
  return false;
}
// Characters drawn as nothing at all (joiners, variation selectors, bidi
// controls, ...): no box when no font has them.
bool IsDefaultIgnorable(char32_t c);
// Characters that belong to the one before them in the same face: combining
// marks, joiners, variation selectors, skin tones.
bool ExtendsPrevious(char32_t c);

}  // namespace csu::ui
