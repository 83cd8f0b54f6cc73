#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ui/core/Types.h"

namespace csu::ui {

class Bitmap;

// Equal-sized images cut from one strip, with a transparent colour.
class ImageList {
 public:
  // Cuts `strip` into images `imageWidth` pixels wide; pixels of colour
  // transparentRgb (0xRRGGBB) become fully transparent. Null for an empty strip,
  // a width of 0 or an injected fault.
  static std::unique_ptr<ImageList> FromStrip(const Bitmap& strip, int imageWidth,
                                              std::uint32_t transparentRgb);
  ~ImageList();

  int Count() const { return static_cast<int>(images_.size()); }
  Size ImageSize() const { return size_; }
  // Null for an index out of range.
  std::shared_ptr<const Bitmap> Image(int index) const;

 private:
  ImageList() = default;
  std::vector<std::shared_ptr<const Bitmap>> images_;
  Size size_;
};

}  // namespace csu::ui
