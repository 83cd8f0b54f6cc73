/*
 * Cuts a strip of equal pictures laid side by side into separate bitmaps with one colour made
 * transparent. Both factories check their input and return null when it does not fit; Cut then
 * copies the pixels, enlarging each by a whole factor. Images are handed out as shared pointers,
 * so a caller may keep one after the list is gone.
 */
#include "ui/controls/ImageList.h"

#include <algorithm>

#include "ui/core/Faults.h"
#include "ui/graphics/Bitmap.h"

namespace csu::ui {

ImageList::~ImageList() = default;

std::unique_ptr<ImageList> ImageList::FromStrip(const Bitmap& strip, int imageWidth,
                                                uint32_t transparentRgb) {
  if (strip.IsEmpty() || imageWidth <= 0 || imageWidth > strip.Width() ||
      ShouldFail(Fault::ImageListCreation)) {
    return nullptr;
  }
  return Cut(strip, imageWidth, transparentRgb, 1);
}

std::unique_ptr<ImageList> ImageList::FromScaledStrips(const StripSource& strips, Size imageSize,
                                                       uint32_t transparentRgb, int scale) {
  scale = std::max(1, scale);
  if (!strips || imageSize.width <= 0 || imageSize.height <= 0 ||
      ShouldFail(Fault::ImageListCreation)) {
    return nullptr;
  }
  // Tries the wanted scale first, then its smaller divisors, since only those enlarge by a whole
  // factor. For scale 4, 16 x 16 images and only a scale 2 strip at hand, 4 finds nothing, 3 is
  // skipped, and 2 takes a strip 32 high, which factor 2 turns into 64 x 64 images.
  for (int drawn = scale; drawn >= 1; --drawn) {
    if (scale % drawn != 0) continue;
    const std::shared_ptr<const Bitmap> strip = strips(drawn);
    // A source may answer with the picture of another scale: only a strip of
    // exactly this scale's image size is taken.
    const int width = imageSize.width * drawn;
    if (!strip || strip->Height() != imageSize.height * drawn || strip->Width() < width ||
        strip->Width() % width != 0) {
      continue;
    }
    return Cut(*strip, width, transparentRgb, scale / drawn);
  }
  return nullptr;
}

// Images imageWidth strip pixels wide, each strip pixel becoming factor x factor pixels.
std::unique_ptr<ImageList> ImageList::Cut(const Bitmap& strip, int imageWidth,
                                          uint32_t transparentRgb, int factor) {
  std::unique_ptr<ImageList> list(new ImageList());
  list->size_ = {imageWidth * factor, strip.Height() * factor};
  Color key =
      Color::Rgb(static_cast<uint8_t>(transparentRgb >> 16),
                 static_cast<uint8_t>(transparentRgb >> 8), static_cast<uint8_t>(transparentRgb));
  // Left-over columns are dropped: a strip 50 wide cut at 16 gives 3 images.
  int count = strip.Width() / imageWidth;
  for (int i = 0; i < count; ++i) {
    auto image = std::make_shared<Bitmap>(list->size_.width, list->size_.height);
    for (int y = 0; y < list->size_.height; ++y) {
      // Integer division repeats strip pixels: with factor 2, x = 4 and x = 5 both read column 2
      // of image i.
      for (int x = 0; x < list->size_.width; ++x)
        image->Set(x, y, strip.At(i * imageWidth + x / factor, y / factor));
    }
    image->MakeTransparent(key);
    list->images_.push_back(std::move(image));
  }
  return list;
}

std::shared_ptr<const Bitmap> ImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return images_[static_cast<std::size_t>(index)];
}

}  // namespace csu::ui
