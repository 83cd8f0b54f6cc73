/*
 * Keeps data_, the pointer that reading and painting go through, in step with either owned_ or the
 * memory given to Over. A copy gets pixels of its own, while a move hands on the buffer or the
 * borrowed pointer and leaves the source empty.
 */
#include "ui/graphics/Bitmap.h"

#include <algorithm>
#include <utility>

namespace csu::ui {

Bitmap::Bitmap(int width, int height, Color fill) {
  Reset(width, height, fill);
}

Bitmap Bitmap::Over(Color* pixels, int width, int height) {
  Bitmap b;
  if (pixels == nullptr || width <= 0 || height <= 0) return b;
  b.width_ = width;
  b.height_ = height;
  b.data_ = pixels;
  return b;
}

// Members are initialised in the order the class declares them, so owned_ must stay declared
// before data_, which points into it.
Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_),
      height_(other.height_),
      owned_(other.Pixels().begin(), other.Pixels().end()),
      data_(owned_.data()) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) *this = Bitmap(other);
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      owned_(std::move(other.owned_)),
      data_(std::exchange(other.data_, nullptr)) {
  // The source's size is already 0 and its buffer must agree. The pointer taken above stays valid,
  // as moving a vector hands over its buffer.
  other.owned_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this == &other) return *this;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  owned_ = std::move(other.owned_);
  other.owned_.clear();
  data_ = std::exchange(other.data_, nullptr);
  return *this;
}

void Bitmap::Fill(Color c) {
  std::fill(Pixels().begin(), Pixels().end(), c);
}

void Bitmap::Reset(int width, int height, Color fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Borrowed memory of the same size is kept; any other size gets memory of its own.
  const bool borrowed = data_ != nullptr && data_ != owned_.data();
  if (!borrowed || width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    owned_.assign(PixelCount(), fill);
    // The assignment above may have moved the buffer, so the pointer is taken afresh.
    data_ = owned_.data();
    return;
  }
  Fill(fill);
}

void Bitmap::MakeTransparent(Color key) {
  for (Color& p : Pixels()) {
    if (p.SameRgb(key)) p = Color::Transparent();
  }
}

bool operator==(const Bitmap& a, const Bitmap& b) {
  return a.width_ == b.width_ && a.height_ == b.height_ &&
         std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin());
}

}  // namespace csu::ui
