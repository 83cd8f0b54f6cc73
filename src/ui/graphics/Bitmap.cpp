#include "ui/graphics/Bitmap.h"

#include <algorithm>

namespace csu::ui {

Bitmap::Bitmap(int width, int height, Color fill) {
  Reset(width, height, fill);
}

void Bitmap::Fill(Color c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
}

void Bitmap::Reset(int width, int height, Color fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

void Bitmap::MakeTransparent(Color key) {
  for (Color& p : pixels_) {
    if (p.SameRgb(key)) p = Color::Transparent();
  }
}

}  // namespace csu::ui
