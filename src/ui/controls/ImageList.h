#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/core/Types.h"

namespace csu::ui {

class Bitmap;

// Equal-sized images cut from one strip, with a transparent colour. The images
// are shown pixel for pixel, so they must be drawn for the display scale.
class ImageList {
 public:
  // The strip of the same images drawn for a display scale (1, 2, ...); null
  // when there is none for that scale.
  using StripSource = std::function<std::shared_ptr<const Bitmap>(int scale)>;

  // Cuts `strip` into images `imageWidth` pixels wide; pixels of colour
  // transparentRgb (0xRRGGBB) become fully transparent. Null for an empty strip,
  // a width of 0 or an injected fault.
  static std::unique_ptr<ImageList> FromStrip(const Bitmap& strip, int imageWidth,
                                              uint32_t transparentRgb);
  // An image list for display scale `scale`, of images imageSize pixels large
  // at scale 1 (so imageSize * scale on the screen). It cuts the strip drawn
  // for `scale` when `strips` has one of the right size, so the images stay
  // crisp; otherwise the strip for the largest scale that divides `scale`,
  // enlarged in whole pixels. Null when no strip fits, or for an injected fault.
  static std::unique_ptr<ImageList> FromScaledStrips(const StripSource& strips, Size imageSize,
                                                     uint32_t transparentRgb, int scale);
  ~ImageList();

  int Count() const { return static_cast<int>(images_.size()); }
  // Size of each image in screen pixels.
  Size ImageSize() const { return size_; }
  // Null for an index out of range.
  std::shared_ptr<const Bitmap> Image(int index) const;

 private:
  ImageList() = default;
  static std::unique_ptr<ImageList> Cut(const Bitmap& strip, int imageWidth,
                                        uint32_t transparentRgb, int factor);
  std::vector<std::shared_ptr<const Bitmap>> images_;
  Size size_;
};

}  // namespace csu::ui
