#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/graphics/CharacterClasses.h"
#include "ui/graphics/FreeTypeLibrary.h"

struct hb_font_t;

namespace csu::ui {

// Scripts that are not drawn character by character: right-to-left ones
// (Hebrew, Arabic, ...), placed by the Unicode bidirectional algorithm, and
// those whose letters join or reorder (Arabic, the Indic scripts, ...),
// shaped through HarfBuzz. Both libraries are opened when a text first needs
// them; without them such text is still drawn, letter by letter.

// The embedding level of each character of a left-to-right paragraph (odd:
// right to left), by the bidirectional algorithm; nothing when FriBidi
// cannot be opened.
std::optional<std::vector<uint8_t>> BidiLevels(std::span<const char32_t> text);
// The runs' visual order (left to right) from their levels (rule L2: each
// sequence at a level or above, from the highest level down to the lowest
// odd one, is turned round).
std::vector<std::size_t> VisualOrder(std::span<const uint8_t> levels);

// One glyph as HarfBuzz placed it: the face's glyph index, the advance and
// offsets in 26.6 pixels, and the character it came from.
struct ShapedGlyph {
  uint32_t index = 0;
  int32_t advance = 0;
  int32_t xOffset = 0;
  int32_t yOffset = 0;
  uint32_t cluster = 0;
};

// HarfBuzz's font over a FreeType face of the size it is set to; destroyed
// with the object. Null when HarfBuzz cannot be opened.
class ShapingFont {
 public:
  explicit ShapingFont(FT_Face face);
  ~ShapingFont();
  ShapingFont(const ShapingFont&) = delete;
  ShapingFont& operator=(const ShapingFont&) = delete;
  bool IsUsable() const { return font_ != nullptr; }
  // The face's size changed.
  void SizeChanged();
  // Shapes text[start, start + length) with the whole text as its context, in
  // the direction given; the glyphs come in visual order (left to right).
  std::vector<ShapedGlyph> Shape(std::span<const char32_t> text, std::size_t start,
                                 std::size_t length, bool rightToLeft) const;

 private:
  hb_font_t* font_ = nullptr;
};

}  // namespace csu::ui
