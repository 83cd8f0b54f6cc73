#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/core/Types.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/CharacterClasses.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/GlyphFile.h"
#include "ui/graphics/TextMetrics.h"

namespace csu::ui {

struct FallbackCandidate;
class FontFallback;
class ShapingFont;

// The dialog font: DejaVu Sans Condensed at 11 pixels per scale step, which
// fits the 6 x 13 pixel base units of the dialog grid. Glyphs are rendered
// through FreeType once per size and kept in a cache. For a font file, the
// glyphs rendered in one run are kept in a glyph file in the user's cache
// folder (KeepGlyphs); the next run of the same font file and FreeType reads
// them back, and starts FreeType only for a glyph or size not kept.
//
// A character the font lacks is drawn by the first of fontconfig's fonts for
// the font's pattern that has it (found once per character; each such face
// keeps its own glyphs, and which face that is is kept for the next run
// beside the glyph file); only one no installed font has is a box. A text with
// right-to-left or joining scripts is laid out as a whole: its runs placed by
// the bidirectional algorithm (FriBidi) and shaped by HarfBuzz, both opened
// when such a text first comes; other text is drawn character by character.
class Font final : public TextMetrics {
 public:
  static constexpr int kPixelSize = kGlyphPixelSize;
  static constexpr std::string_view kDialogFamily = "DejaVu Sans Condensed";

  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The font fontconfig finds for the family. When it finds none (it offers
  // another family instead) or the file does not load, the copy compiled into
  // the library is used, so text is never blank.
  static std::unique_ptr<Font> Open(std::string_view family = kDialogFamily);
  // The same found the slow way: fontconfig is asked afresh and no file of
  // the cache folder is read or written, for when that folder does not answer.
  static std::unique_ptr<Font> OpenWithoutCaches(std::string_view family = kDialogFamily);
  // A font file with the glyphs and sizes of a glyph file's bytes, as Open
  // reads them from the cache folder; bytes that do not pass are dropped.
  static std::unique_ptr<Font> OpenFile(const std::string& fontFile, std::string glyphFile);
  // The copy compiled into the library.
  static std::unique_ptr<Font> OpenEmbedded();
  // The fonts that draw what this one lacks, in their order, in place of
  // fontconfig's (before any text needed them).
  void UseFallbackFonts(std::vector<FallbackCandidate> candidates);
  // The process-wide dialog font, opened on first use, or by PrepareDialog.
  static const Font& Dialog();
  // Starts opening the dialog font on a thread of its own, so that finding it
  // overlaps the caller's work. Dialog() waits for it at most
  // kDialogFontWait, then opens it the slow way itself (OpenWithoutCaches).
  // Does nothing once started.
  static void PrepareDialog();
  static constexpr std::chrono::milliseconds kDialogFontWait{1500};
  // Waits at most kDialogFontWait for that thread to end, for a session that
  // ends before it needed the font: afterwards nothing of the library runs,
  // so that a host may unload it. The font, once made, stays for Dialog().
  static void SettleDialog();

  bool IsEmbedded() const { return embedded_; }

  // Writes the glyphs rendered so far to the glyph file, when any was
  // rendered since it was read, and which fonts draw the characters this one
  // lacks, when any was found since. Nothing for the compiled-in copy.
  void KeepGlyphs() const;
  // Whether FreeType was started (a glyph or size was missing from the glyph file).
  bool RendersGlyphs() const;
  // Whether fontconfig was asked for the fonts that stand in for this one
  // (a character it lacks was not remembered).
  bool AskedForFallbackFonts() const;

  // Whether every character of the text is drawn by a font (this one or one
  // that stands in for it) or drawn as nothing: no box.
  bool Covers(std::string_view text) const;

  int TextWidth(std::string_view text, int scale) const override;
  int LineHeight(int scale) const override;
  int Ascent(int scale) const override;
  std::optional<LineLayout> LayOutLine(std::string_view text, int scale) const override;

  // Draws one line of text with its top-left corner at (x, y) into target,
  // blending the glyphs' coverage with c, inside clip (bitmap coordinates).
  // Returns the box of the pixels it may have changed.
  Rect Draw(Bitmap& target, const Rect& clip, int x, int y, std::string_view text, Color c,
            int scale) const;

 private:
  using Glyph = GlyphImage;
  // A glyph rendered in this run, with its coverage.
  struct RenderedGlyph {
    Glyph glyph;
    std::vector<uint8_t> pixels;
  };
  // A text laid out as a whole: its glyphs in visual order, each at its pen
  // position (x from the text's start, y down from the baseline).
  struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    int x = 0;
    int y = 0;
  };
  struct ShapedLine {
    std::string text;
    int scale = 0;
    int width = 0;
    std::vector<PlacedGlyph> glyphs;
    LineLayout layout;  // where its characters lie, for a caret
  };
  // The ink mixed into one background colour at every coverage.
  struct Mixes {
    bool filled = false;
    uint32_t background = 0;
    uint32_t ink = 0;
    std::array<Color, 256> mix;
  };
  struct SizeMetrics {
    bool known = false;
    int ascent = 0;
    int lineHeight = 0;
  };
  static constexpr int kMaxScale = kGlyphMaxScale;
  struct Face;

  Font(std::unique_ptr<Face> face, bool embedded, std::string file = {});
  static std::unique_ptr<Font> OpenDialog();
  static std::unique_ptr<Font> FromMemory(std::span<const uint8_t> data);
  // Caller holds mutex_. ASCII glyphs of the common scales come from a table.
  const Glyph& GlyphFor(char32_t c, int scale) const {
    if (c < 128 && scale <= kFastScales) {
      if (const Glyph* g = ascii_[scale][c]) return *g;
    }
    return FindGlyph(c, scale);
  }
  const Glyph& FindGlyph(char32_t c, int scale) const;
  // Caller holds mutex_. Whether this font has the character (starts FreeType).
  bool Has(char32_t c) const;
  FontFallback& Fallbacks() const;
  std::unique_ptr<FontFallback> NewFallbacks() const;  // from fontconfig's sort
  // Caller holds mutex_. The fallback face remembered from an earlier run for
  // a character this font lacks, without opening this font; -1 when none is.
  int RememberedFallbackFor(char32_t c) const;
  // Caller holds mutex_. The layout of a text with right-to-left or joining
  // scripts, kept for the last few texts.
  const ShapedLine& Shaped(std::string_view text, int scale) const;
  ShapedLine Shape(std::string_view text, int scale) const;
  // Whether a text is laid out as a whole (it has a character that needs
  // it); a scan of the bytes for all other text.
  static bool IsLaidOutAsWhole(std::string_view text) {
    return MayNeedShaping(text) && HasShapedCharacter(text);
  }
  static bool HasShapedCharacter(std::string_view text);
  // A glyph of this font by its index (shaped text); caller holds mutex_.
  const Glyph& GlyphByIndex(uint32_t index, int scale) const;
  // HarfBuzz's font over a face (-1: this font's own) at a scale.
  const ShapingFont* ShapingFor(int face, int scale) const;

  const SizeMetrics& MetricsFor(int scale) const;
  // Opens the face of file_ when it is not open yet (caller holds mutex_ or
  // owns the font alone); false when it cannot be opened.
  bool EnsureFace() const;
  // Takes the glyphs and sizes of a glyph file's bytes, which stay in place;
  // false when they are damaged, for another font file or FreeType, or hold
  // what the font cannot give.
  bool UseKeptGlyphs(std::string bytes);
  // The font file's extent, read once; null when it cannot be read, and then
  // no glyph file is read or written.
  const FontExtent* Extent() const;
  // Caller holds mutex_.
  const Mixes& MixesFor(uint32_t background, uint32_t ink) const;
  void SelectSize(int scale) const;

  mutable std::unique_ptr<Face> face_;
  bool embedded_;
  mutable std::string file_;  // the font file; empty for the compiled-in copy
  mutable bool faceTried_ = false;
  bool keptRead_ = false;
  mutable bool keepable_ = false;  // glyphs came from file_ only, and some are new
  bool cacheless_ = false;         // reads and writes no glyph file
  mutable bool extentRead_ = false;
  mutable std::optional<FontExtent> extent_;
  mutable std::mutex mutex_;
  mutable int activeScale_ = 0;
  static constexpr int kFastScales = 4;
  mutable std::array<std::array<const Glyph*, 128>, kFastScales + 1> ascii_{};
  // The glyph file as read, and its glyphs sorted by key with their coverage
  // in it: one buffer and one array rather than a copy and a node per glyph.
  std::string keptBytes_;
  std::vector<Glyph> kept_;
  // Glyphs not in the glyph file, rendered as they are asked for (their
  // places stay put: the ASCII table points at them).
  mutable std::unordered_map<uint32_t, RenderedGlyph> rendered_;
  // Characters this font lacks: glyphs of the faces that draw them, and the
  // boxes (and invisible characters) no face draws; neither is kept.
  mutable std::unordered_map<uint32_t, const Glyph*> borrowed_;
  mutable std::unordered_map<uint32_t, RenderedGlyph> missing_;
  mutable std::unordered_map<uint32_t, RenderedGlyph> byIndex_;  // shaped glyphs of this font
  std::string family_{kDialogFamily};
  mutable std::unique_ptr<FontFallback> fallback_;
  struct Shaping {
    int face = -1;
    int scale = 0;
    std::unique_ptr<ShapingFont> font;
  };
  mutable std::vector<Shaping> shaping_;
  mutable std::array<ShapedLine, 32> shapedLines_;
  mutable std::size_t nextShaped_ = 0;
  mutable std::array<SizeMetrics, kMaxScale + 1> sizes_{};  // [scale]
  // The last few backgrounds and inks text was drawn with.
  mutable std::array<Mixes, 8> mixes_{};
  mutable std::size_t nextMixes_ = 0;
};

}  // namespace csu::ui
