#pragma once

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Color.h"

namespace csu::ui {

// A picture compiled into the library already decoded (EmbedPictures.cmake):
// width x height pixels, row by row, in read-only memory.
struct EmbeddedPicture {
  int width = 0;
  int height = 0;
  const Color* pixels = nullptr;

  bool IsEmpty() const { return pixels == nullptr; }
  // A bitmap over the compiled-in pixels, which it never writes; copies own
  // their pixels. Empty for an empty picture.
  Bitmap View() const {
    return IsEmpty() ? Bitmap() : Bitmap::Over(const_cast<Color*>(pixels), width, height);
  }
};

}  // namespace csu::ui
