#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "ui/graphics/Color.h"

namespace csu::ui {

// An RGBA image in memory, rows top to bottom, no padding. Controls paint into
// bitmaps; bitmap statics, icons and the image list hold them.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Color fill = Color::Transparent());

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Unchecked access; callers stay inside the bitmap (see Contains).
  Color At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, Color c) { pixels_[Index(x, y)] = c; }
  Color* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const Color* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

  std::span<Color> Pixels() { return pixels_; }
  std::span<const Color> Pixels() const { return pixels_; }

  void Fill(Color c);
  // Resizes to width x height, every pixel set to fill.
  void Reset(int width, int height, Color fill = Color::Transparent());
  // Makes every pixel of the given colour (alpha ignored) fully transparent:
  // bitmaps with a transparent colour are stored with it opaque.
  void MakeTransparent(Color key);
  // Same size and the same pixels.
  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

}  // namespace csu::ui
