#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

#include "ui/graphics/GlyphFile.h"

namespace csu::ui {

// FreeType's functions, opened when a glyph or size must be rendered
// (RuntimeLibrary.h); null when the library cannot be opened.
struct FreeTypeLibrary {
  decltype(&::FT_Init_FreeType) Init_FreeType = nullptr;
  decltype(&::FT_Done_FreeType) Done_FreeType = nullptr;
  decltype(&::FT_New_Face) New_Face = nullptr;
  decltype(&::FT_New_Memory_Face) New_Memory_Face = nullptr;
  decltype(&::FT_Done_Face) Done_Face = nullptr;
  decltype(&::FT_Set_Pixel_Sizes) Set_Pixel_Sizes = nullptr;
  decltype(&::FT_Load_Char) Load_Char = nullptr;
  decltype(&::FT_Load_Glyph) Load_Glyph = nullptr;
  decltype(&::FT_Get_Char_Index) Get_Char_Index = nullptr;
  std::string file;  // where it was opened from
};
const FreeTypeLibrary* FreeType();

// Takes the glyph FreeType just loaded and rendered into the face's slot:
// its advance, where it sits and its coverage (grey bitmaps only; another
// kind gives an empty glyph with its advance).
void TakeRenderedGlyph(FT_Face face, GlyphImage& glyph, std::vector<uint8_t>& pixels);

// Opens a font file's face for rendering: a regular file (FreeType would
// block on a FIFO) holding a scalable face. Null when it does not.
FT_Face OpenScalableFace(const FreeTypeLibrary& ft, FT_Library library, const std::string& file,
                         int index);

}  // namespace csu::ui
