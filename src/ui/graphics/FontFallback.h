#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/graphics/FallbackCandidate.h"
#include "ui/graphics/FallbackMemo.h"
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
//
// With KeepInCaches, which face draws each character is kept for the next
// run (FallbackMemo.h), so that a run that draws such characters again does
// not start fontconfig.
class FontFallback {
 public:
  // The candidates are found when a character first needs them.
  using Finder = std::function<std::vector<FallbackCandidate>()>;
  explicit FontFallback(Finder find);
  ~FontFallback();
  FontFallback(const FontFallback&) = delete;
  FontFallback& operator=(const FontFallback&) = delete;

  // Reads the answers kept for the dialog font of this family and file, with
  // the font memo in the state `fontMemo` (which holds), and keeps them.
  void KeepInCaches(std::string family, std::string fontFile, FontInput fontMemo);
  // The face the kept answers give for a character the dialog font lacks,
  // once it opens; nothing when they give none (or no face), and then the
  // dialog font itself must say whether it has the character.
  std::optional<int> RememberedFaceFor(char32_t c);
  // The face that draws c, or -1 when no candidate has it. Only for a
  // character the dialog font lacks.
  int FaceFor(char32_t c);
  // A glyph of face `face` at a scale (pixel size kGlyphPixelSize * scale).
  const GlyphImage& GlyphOf(int face, char32_t c, int scale);
  const GlyphImage& GlyphByIndex(int face, uint32_t glyphIndex, int scale);
  // The face itself at a scale, for shaping; null when it cannot be had.
  FT_Face SizedFace(int face, int scale);
  // Writes the answers, when any was found since they were read, with
  // KeepInCaches.
  void Keep();
  // Whether the candidates were found (fontconfig asked).
  bool FoundCandidates() const { return sorted_; }

 private:
  struct Rendered {
    GlyphImage glyph;
    std::vector<uint8_t> pixels;
  };
  struct Face {
    FallbackFace name;
    std::function<bool(char32_t)> has;  // empty: the face's own map says
    FT_Face face = nullptr;
    bool tried = false;
    int activeScale = 0;
    std::unordered_map<uint32_t, Rendered> byChar;
    std::unordered_map<uint32_t, Rendered> byIndex;
  };
  bool StartFreeType();
  // The candidates, in their order, as faces (found once).
  void Sort();
  // Takes the kept answers, when they read and hold.
  void ReadMemo();
  // The face of that file and index, added when new.
  int SlotOf(const FallbackFace& name);
  FT_Face Open(int face);
  const GlyphImage& Render(Face& f, uint32_t key, bool byIndex);

  Finder find_;
  const FreeTypeLibrary* ft_ = nullptr;
  FT_Library library_ = nullptr;
  bool freeTypeTried_ = false;
  bool sorted_ = false;
  // Those the kept answers name, then the candidates; a deque, as the
  // glyphs lent out point into them.
  std::deque<Face> faces_;
  std::map<std::pair<std::string, int>, int> slots_;  // faces_ by file and index
  std::vector<int> order_;                            // the candidates as faces, best first
  std::unordered_map<char32_t, int> faceOf_;          // found in this run
  std::unordered_map<char32_t, int> remembered_;      // the kept answers
  Rendered nothing_;                                  // for a face that cannot give a glyph
  // The kept answers, with KeepInCaches.
  bool caching_ = false;
  std::string family_;
  std::string fontFile_;
  FontInput fontMemo_;
  bool answersAdded_ = false;
};

}  // namespace csu::ui
