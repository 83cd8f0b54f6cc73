/*
 * Turns an icon id into the name of an embedded PNG and wraps that picture's pixels in a bitmap.
 * LoadIconBitmap goes through FindIcon, which picks the variant for the scale and gets the name
 * stem from BaseName.
 */
#include "resources/icons/IconResources.h"

#include <string>
#include <string_view>

#include "ui/core/Faults.h"
#include "ui/graphics/EmbeddedPicture.h"

namespace csu {

// Generated from the PNG files of this folder.
ui::EmbeddedPicture EmbeddedIconPicture(std::string_view fileName);

namespace {

// The negative message-box ids have named files; other ids use their number, so 1041 gives "1041".
std::string BaseName(int id) {
  switch (id) {
    case icon::kStop:
      return "stop";
    case icon::kQuestion:
      return "question";
    case icon::kExclamation:
      return "exclamation";
    case icon::kInformation:
      return "information";
    default:
      return std::to_string(id);
  }
}

ui::EmbeddedPicture FindIcon(int id, int scale) {
  const std::string base = BaseName(id);
  if (scale >= 2) {
    const ui::EmbeddedPicture large = EmbeddedIconPicture(base + "@2x.png");
    if (!large.IsEmpty()) return large;
  }
  // Also reached at scale 2 and above when the @2x picture is absent.
  return EmbeddedIconPicture(base + ".png");
}

}  // namespace

std::shared_ptr<const ui::Bitmap> LoadIconBitmap(int id, int scale) {
  if (ui::ShouldFail(ui::Fault::IconLoad)) return nullptr;
  const ui::EmbeddedPicture picture = FindIcon(id, scale);
  if (picture.IsEmpty()) return nullptr;
  // Over the compiled-in pixels: nothing is decoded or copied.
  return std::make_shared<const ui::Bitmap>(picture.View());
}

}  // namespace csu
