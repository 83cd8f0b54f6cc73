#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/graphics/FallbackCandidate.h"
#include "ui/graphics/FreeTypeLibrary.h"

namespace csu::ui {

// The fonts fontconfig sorts for the family's pattern (FcFontSort, trimmed to
// those that add characters), best first, with their charsets; empty when
// fontconfig cannot be opened or knows none.
std::vector<FallbackCandidate> SortedFallbackFonts(std::string_view family);

// The faces that draw what the dialog font lacks: each character goes to the
// first candidate that has it, found once per character, and each face keeps
// its own glyphs (by character and by glyph index) at every scale. A face is
// opened when a character first needs it; one that cannot be opened (gone, no
// scalable font, no regular file) is passed over. Not thread-safe: the font
// that owns it locks around every call.
class FontFallback {
 public:
  // The candidates are found when a character first needs them.
  using Finder = std::function<std::vector<FallbackCandidate>()>;
  explicit FontFallback(Finder find);
  ~FontFallback();
  FontFallback(const FontFallback&) = delete;
  FontFallback& operator=(const FontFallback&) = delete;

  // The face that draws c, or -1 when no candidate has it.
  int FaceFor(char32_t c);
  // A glyph of face `face` at a scale (pixel size kGlyphPixelSize * scale).
  const GlyphImage& GlyphOf(int face, char32_t c, int scale);
  const GlyphImage& GlyphByIndex(int face, uint32_t glyphIndex, int scale);
  // The face itself at a scale, for shaping; null when it cannot be had.
  FT_Face SizedFace(int face, int scale);
  // How many candidates there are (once found).
  std::size_t CandidateCount() const { return candidates_.size(); }

 private:
  struct Rendered {
    GlyphImage glyph;
    std::vector<uint8_t> pixels;
  };
  struct Face {
    FT_Face face = nullptr;
    bool tried = false;
    int activeScale = 0;
    std::unordered_map<uint32_t, Rendered> byChar;
    std::unordered_map<uint32_t, Rendered> byIndex;
  };
  bool Start();
  FT_Face Open(int face);
  const GlyphImage& Render(Face& f, uint32_t key, bool byIndex);

  Finder find_;
  bool started_ = false;
  const FreeTypeLibrary* ft_ = nullptr;
  FT_Library library_ = nullptr;
  std::vector<FallbackCandidate> candidates_;
  std::vector<Face> faces_;
  std::unordered_map<char32_t, int> faceOf_;
  Rendered nothing_;  // for a face that cannot give a glyph
};

}  // namespace csu::ui
