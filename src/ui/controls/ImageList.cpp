#include "ui/controls/ImageList.h"

#include "ui/core/Faults.h"
#include "ui/graphics/Bitmap.h"

namespace csu::ui {

ImageList::~ImageList() = default;

std::unique_ptr<ImageList> ImageList::FromStrip(const Bitmap& strip, int imageWidth,
                                                std::uint32_t transparentRgb) {
  if (strip.IsEmpty() || imageWidth <= 0 || imageWidth > strip.Width() ||
      ShouldFail(Fault::ImageListCreation)) {
    return nullptr;
  }
  std::unique_ptr<ImageList> list(new ImageList());
  list->size_ = {imageWidth, strip.Height()};
  Color key = Color::Rgb(static_cast<std::uint8_t>(transparentRgb >> 16),
                         static_cast<std::uint8_t>(transparentRgb >> 8),
                         static_cast<std::uint8_t>(transparentRgb));
  int count = strip.Width() / imageWidth;
  for (int i = 0; i < count; ++i) {
    auto image = std::make_shared<Bitmap>(imageWidth, strip.Height());
    for (int y = 0; y < strip.Height(); ++y) {
      for (int x = 0; x < imageWidth; ++x) image->Set(x, y, strip.At(i * imageWidth + x, y));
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
