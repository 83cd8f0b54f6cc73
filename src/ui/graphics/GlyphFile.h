#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The glyph file: the glyphs and sizes that one FreeType rendered from one
// font file, kept in the user's cache folder so that the next run draws them
// without starting FreeType. Anyone may have written it, so nothing in it is
// believed that the font could not have given: a file that is damaged, made
// for another font file or FreeType, or holds a glyph or size beyond the
// font's reach is not used at all (and is written anew when the run ends).
namespace csu::ui {

inline constexpr int kGlyphMaxScale = 16;
// The largest glyph file read, and written.
inline constexpr std::size_t kGlyphFileLimit = 8u << 20;
// Pixels per scale step, and how FreeType is asked to render.
inline constexpr int kGlyphPixelSize = 11;
extern const int32_t kGlyphLoadFlags;

// A glyph's coverage and where it sits on the baseline, at one scale.
struct GlyphImage {
  uint32_t key = 0;  // GlyphKeyOf(scale, codepoint)
  int16_t left = 0;  // from the pen position to the first column
  int16_t top = 0;   // from the baseline up to the first row
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t advance = 0;
  const uint8_t* coverage = nullptr;  // width x height, row by row
};
constexpr uint32_t GlyphKeyOf(int scale, char32_t c) {
  return (static_cast<uint32_t>(scale) << 24) | static_cast<uint32_t>(c);
}
constexpr int ScaleOfGlyphKey(uint32_t key) {
  return static_cast<int>(key >> 24);
}

// How far a scalable font reaches, in its own units, from its 'head' table
// (the box around every outline) and 'hhea' table (ascender, descender, the
// widest advance). Scaled to a pixel size, this is what FreeType can render
// from it, give or take what hinting moves.
struct FontExtent {
  int unitsPerEm = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int ascender = 0, descender = 0;
  int advanceMax = 0;

  // Whether a glyph of the key's scale, or an ascent at a scale, lies within
  // the extent at that scale's pixel size.
  bool Holds(const GlyphImage& glyph) const;
  bool HoldsAscent(int ascent, int scale) const;
};
// The extent of a TrueType or OpenType file (the first face of a
// collection); nothing for another kind of file or a damaged one.
std::optional<FontExtent> FontExtentOf(std::span<const uint8_t> fontData);
// The same for a file, read in place (a few small reads, never blocking: a
// FIFO or a device is refused).
std::optional<FontExtent> FontExtentOfFile(const std::string& fontFile);

// What a glyph file must carry to be used: the state of the font file and of
// the FreeType library that rendered it, and what else decides what FreeType
// draws (its settings from the environment, the size and the load flags).
// Empty when no FreeType file is named.
std::string GlyphFileKey(const std::string& fontFile, const std::string& freeTypeFile);

struct GlyphFileContents {
  std::array<std::optional<int>, kGlyphMaxScale + 1> ascents{};  // [scale]
  // Sorted by key, one per key; the coverage points into the file's bytes.
  std::vector<GlyphImage> glyphs;
};

// The glyphs and sizes of a glyph file's bytes, which must stay in place
// while the glyphs are used. keyFor gives the key the file must carry for the
// FreeType library it names. Nothing when anything fails.
std::optional<GlyphFileContents> ReadGlyphFile(
    std::string_view bytes, const std::function<std::string(const std::string&)>& keyFor,
    const FontExtent& extent);

// The file's first part: its kind, the FreeType library and the key.
std::string GlyphFileHeader(const std::string& freeTypeFile, const std::string& key);
// A whole glyph file: the header, the ascents and the glyphs (in key order)
// that the extent holds, as far as they fit kGlyphFileLimit; the others are
// left out, to be rendered again.
std::string WriteGlyphFile(const std::string& freeTypeFile, const std::string& key,
                           const std::array<std::optional<int>, kGlyphMaxScale + 1>& ascents,
                           std::span<const GlyphImage* const> glyphs, const FontExtent& extent);

}  // namespace csu::ui
