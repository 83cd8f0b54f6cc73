/*
 * Turns characters into what a line with right-to-left or joined scripts needs: embedding levels
 * from FriBidi, the left-to-right order of runs computed here, and positioned glyphs from
 * HarfBuzz. Each library is reached through a table of function pointers that is filled at its
 * first use and then shared by all callers. A library that cannot be loaded shows up as no levels,
 * or as an unusable ShapingFont whose Shape returns no glyphs, so callers can tell and draw
 * another way.
 */
#include "ui/graphics/TextShaping.h"

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

#include "ui/graphics/RuntimeLibrary.h"

namespace csu::ui {

namespace {

// FriBidi's functions, opened when a text first has a right-to-left run.
struct FriBidiLibrary {
  // The types come from the library's own header, so a call through a pointer is checked like a
  // direct one; decltype does not evaluate its operand and so creates no link dependency.
  decltype(&::fribidi_get_bidi_types) GetBidiTypes = nullptr;
  decltype(&::fribidi_get_bracket_types) GetBracketTypes = nullptr;
  decltype(&::fribidi_get_par_embedding_levels_ex) GetParEmbeddingLevels = nullptr;
};

const FriBidiLibrary* FriBidi() {
  // Initialised once, even when threads race here. A failure is kept too: null stays the answer
  // and the library is not tried again. A table that is returned has every pointer set, so callers
  // test only the table.
  static const FriBidiLibrary* const loaded = LoadRuntimeLibrary<FriBidiLibrary>(
      CAMSETUI_FRIBIDI_SONAME, [](void* library, FriBidiLibrary& f) {
        return FindRuntimeFunction(library, f.GetBidiTypes, "fribidi_get_bidi_types") &&
               FindRuntimeFunction(library, f.GetBracketTypes, "fribidi_get_bracket_types") &&
               FindRuntimeFunction(library, f.GetParEmbeddingLevels,
                                   "fribidi_get_par_embedding_levels_ex");
      });
  return loaded;
}

// HarfBuzz's functions, opened when a text first needs shaping.
struct HarfBuzzLibrary {
  decltype(&::hb_ft_font_create) FtFontCreate = nullptr;
  decltype(&::hb_ft_font_changed) FtFontChanged = nullptr;
  decltype(&::hb_font_destroy) FontDestroy = nullptr;
  decltype(&::hb_buffer_create) BufferCreate = nullptr;
  decltype(&::hb_buffer_destroy) BufferDestroy = nullptr;
  decltype(&::hb_buffer_add_codepoints) BufferAddCodepoints = nullptr;
  decltype(&::hb_buffer_set_direction) BufferSetDirection = nullptr;
  decltype(&::hb_buffer_guess_segment_properties) BufferGuessSegmentProperties = nullptr;
  decltype(&::hb_buffer_allocation_successful) BufferAllocationSuccessful = nullptr;
  decltype(&::hb_shape) Shape = nullptr;
  decltype(&::hb_buffer_get_glyph_infos) BufferGetGlyphInfos = nullptr;
  decltype(&::hb_buffer_get_glyph_positions) BufferGetGlyphPositions = nullptr;
};

const HarfBuzzLibrary* HarfBuzz() {
  static const HarfBuzzLibrary* const loaded = LoadRuntimeLibrary<HarfBuzzLibrary>(
      CAMSETUI_HARFBUZZ_SONAME, [](void* library, HarfBuzzLibrary& hb) {
        bool ok = true;
        auto find = [&](auto& function, const char* name) {
          // The lookup stands before "&& ok" so that it runs even after an earlier one failed; a
          // single missing name leaves ok false to the end.
          ok = FindRuntimeFunction(library, function, name) && ok;
        };
        find(hb.FtFontCreate, "hb_ft_font_create");
        find(hb.FtFontChanged, "hb_ft_font_changed");
        find(hb.FontDestroy, "hb_font_destroy");
        find(hb.BufferCreate, "hb_buffer_create");
        find(hb.BufferDestroy, "hb_buffer_destroy");
        find(hb.BufferAddCodepoints, "hb_buffer_add_codepoints");
        find(hb.BufferSetDirection, "hb_buffer_set_direction");
        find(hb.BufferGuessSegmentProperties, "hb_buffer_guess_segment_properties");
        find(hb.BufferAllocationSuccessful, "hb_buffer_allocation_successful");
        find(hb.Shape, "hb_shape");
        find(hb.BufferGetGlyphInfos, "hb_buffer_get_glyph_infos");
        find(hb.BufferGetGlyphPositions, "hb_buffer_get_glyph_positions");
        return ok;
      });
  return loaded;
}

}  // namespace

std::optional<std::vector<uint8_t>> BidiLevels(std::span<const char32_t> text) {
  const FriBidiLibrary* fribidi = FriBidi();
  if (!fribidi) return std::nullopt;
  const auto length = static_cast<FriBidiStrIndex>(text.size());
  // The text is handed over in place, without a copy, which needs both character types to have the
  // same size.
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  fribidi->GetBidiTypes(chars, length, types.data());
  fribidi->GetBracketTypes(chars, length, types.data(), brackets.data());
  // Passed by address because FriBidi also writes the resolved direction back; that result is not
  // used here.
  FriBidiParType direction = FRIBIDI_PAR_LTR;
  // FriBidi returns the highest level plus one, so zero can only mean failure.
  if (fribidi->GetParEmbeddingLevels(types.data(), brackets.data(), length, &direction,
                                     levels.data()) == 0)
    return std::nullopt;
  std::vector<uint8_t> out(text.size());
  // Clamped before narrowing, so that a negative level cannot wrap round to a large one.
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<uint8_t>(std::clamp<int>(levels[i], 0, 125));
  return out;
}

// Works on indices: the result's entry i is the run shown at place i. Levels {0, 1, 2, 2, 0} start
// as 0 1 2 3 4; level 2 turns the middle pair (0 1 3 2 4), then level 1 turns places 1 to 3,
// giving 0 2 3 1 4. The level 2 runs were turned twice and so read left to right again.
std::vector<std::size_t> VisualOrder(std::span<const uint8_t> levels) {
  std::vector<std::size_t> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (levels.empty()) return order;
  const uint8_t highest = *std::max_element(levels.begin(), levels.end());
  // Stays 255 when no level is odd; the highest is then even and below it, so the loop does not
  // run and the order stays as it was.
  uint8_t lowestOdd = 255;
  for (uint8_t level : levels) {
    if (level % 2 == 1) lowestOdd = std::min(lowestOdd, level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < order.size();) {
      // Levels are looked up through order, since earlier rounds have already moved the runs.
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < order.size() && levels[order[end]] >= level) ++end;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                   order.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
  return order;
}

ShapingFont::ShapingFont(FT_Face face) {
  // The null argument is the destroy callback: the font does not own the face, which must outlive
  // this object.
  if (const HarfBuzzLibrary* hb = HarfBuzz(); hb && face) font_ = hb->FtFontCreate(face, nullptr);
}

ShapingFont::~ShapingFont() {
  // HarfBuzz() needs no check here, as font_ is set only when the table was loaded.
  if (font_) HarfBuzz()->FontDestroy(font_);
}

void ShapingFont::SizeChanged() {
  // HarfBuzz's font holds on to the scale it took from the face; without this call, advances and
  // offsets would still be those of the old size.
  if (font_) HarfBuzz()->FtFontChanged(font_);
}

std::vector<ShapedGlyph> ShapingFont::Shape(std::span<const char32_t> text, std::size_t start,
                                            std::size_t length, bool rightToLeft) const {
  std::vector<ShapedGlyph> glyphs;
  const HarfBuzzLibrary* hb = HarfBuzz();
  // No font or a range past the end of the text gives an empty result, as does a failed allocation
  // below.
  if (!font_ || !hb || start + length > text.size()) return glyphs;
  hb_buffer_t* buffer = hb->BufferCreate();
  // The buffer receives only the range, but sees the characters around it, so that letters at its
  // edges can join correctly. Clusters count from the start of the whole text: with start 5 the
  // first character has cluster 5, not 0.
  hb->BufferAddCodepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(text.data()),
                          static_cast<int>(text.size()), static_cast<unsigned>(start),
                          static_cast<int>(length));
  // Set before guessing, which fills in only what is still unset (script and language); the
  // direction found by the caller is thus kept.
  hb->BufferSetDirection(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb->BufferGuessSegmentProperties(buffer);
  if (hb->BufferAllocationSuccessful(buffer)) {
    hb->Shape(font_, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb->BufferGetGlyphInfos(buffer, &count);
    const hb_glyph_position_t* positions = hb->BufferGetGlyphPositions(buffer, nullptr);
    glyphs.reserve(count);
    for (unsigned i = 0; infos && positions && i < count; ++i) {
      // After shaping, codepoint holds the face's glyph index, no longer a character. The number
      // of glyphs can differ from length, as letters may merge or split; cluster is the link back
      // to the text.
      glyphs.push_back({infos[i].codepoint, positions[i].x_advance, positions[i].x_offset,
                        positions[i].y_offset, infos[i].cluster});
    }
  }
  hb->BufferDestroy(buffer);
  return glyphs;
}

}  // namespace csu::ui
