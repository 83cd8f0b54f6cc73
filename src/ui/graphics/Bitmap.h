#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "ui/graphics/Color.h"

namespace csu::ui {

// An image in memory (Color pixels), rows top to bottom, no padding. Controls
// paint into bitmaps; bitmap statics, icons and the image list hold them. A
// bitmap normally owns its pixels; one made with Over paints straight into
// memory that belongs to someone else (a presenter's shared image).
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Color fill = Color::Transparent());
  // A bitmap over width x height pixels owned by the caller, which must
  // outlive it. Copies own their pixels; Reset to another size lets go of the memory.
  static Bitmap Over(Color* pixels, int width, int height);
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Unchecked access; callers stay inside the bitmap (see Contains).
  Color At(int x, int y) const { return data_[Index(x, y)]; }
  void Set(int x, int y, Color c) { data_[Index(x, y)] = c; }
  Color* Row(int y) { return data_ + static_cast<std::size_t>(y) * width_; }
  const Color* Row(int y) const { return data_ + static_cast<std::size_t>(y) * width_; }

  std::span<Color> Pixels() { return {data_, PixelCount()}; }
  std::span<const Color> Pixels() const { return {data_, PixelCount()}; }

  void Fill(Color c);
  // Resizes to width x height, every pixel set to fill.
  void Reset(int width, int height, Color fill = Color::Transparent());
  // Makes every pixel of the given colour (alpha ignored) fully transparent:
  // bitmaps with a transparent colour are stored with it opaque.
  void MakeTransparent(Color key);
  // Same size and the same pixels.
  friend bool operator==(const Bitmap& a, const Bitmap& b);

 private:
  std::size_t PixelCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Color> owned_;
  Color* data_ = nullptr;  // owned_.data(), or the borrowed memory
};

}  // namespace csu::ui
