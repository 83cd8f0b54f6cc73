/*
 * Reads a static control's kind and text alignment from the same style bits and holds the image it
 * shows.
 */
#include "ui/controls/Static.h"

#include "ui/graphics/Bitmap.h"

namespace csu::ui {

StaticKind Static::Kind() const {
  switch (Style() & style::StaticKindMask) {
    case style::StaticIcon:
      return StaticKind::Icon;
    case style::StaticBitmap:
      return StaticKind::Bitmap;
    case style::StaticEtchedLine:
      return StaticKind::EtchedLine;
    case style::StaticFrame:
      return StaticKind::Frame;
    default:
      return StaticKind::Text;
  }
}

TextAlign Static::Alignment() const {
  // Alignment shares its bits with the kind, so icons, bitmaps and frames report Left.
  switch (Style() & style::StaticKindMask) {
    case style::StaticCenter:
      return TextAlign::Center;
    case style::StaticRight:
      return TextAlign::Right;
    default:
      return TextAlign::Left;
  }
}

std::shared_ptr<const Bitmap> Static::SetImage(std::shared_ptr<const Bitmap> image) {
  // After the swap the parameter holds the previous image, whose reference passes to the caller.
  std::swap(image_, image);
  Invalidate();
  return image;
}

void Static::SetText(std::string_view text) {
  Window::SetText(text);
}

bool Static::IsTransparentToMouse() const {
  return !HasStyle(style::StaticNotify) && !HasStyle(style::ReportMouseMove);
}

}  // namespace csu::ui
