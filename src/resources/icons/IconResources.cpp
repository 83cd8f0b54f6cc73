#include "resources/icons/IconResources.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "ui/core/Faults.h"
#include "ui/graphics/Png.h"

namespace csu {

// Generated from the PNG files of this folder.
std::span<const uint8_t> EmbeddedIconFile(std::string_view fileName);

namespace {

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

}  // namespace

std::span<const uint8_t> FindIconPng(int id, int scale) {
  const std::string base = BaseName(id);
  if (scale >= 2) {
    const auto large = EmbeddedIconFile(base + "@2x.png");
    if (!large.empty()) return large;
  }
  return EmbeddedIconFile(base + ".png");
}

std::shared_ptr<const ui::Bitmap> DecodeIconPng(std::span<const uint8_t> png) {
  auto bitmap = ui::DecodePng(png);
  if (!bitmap) return nullptr;
  return std::make_shared<const ui::Bitmap>(std::move(*bitmap));
}

std::shared_ptr<const ui::Bitmap> LoadIconBitmap(int id, int scale) {
  if (ui::ShouldFail(ui::Fault::IconLoad)) return nullptr;
  const auto png = FindIconPng(id, scale);
  if (png.empty()) return nullptr;
  // Decoded once: every dialog that opens shows the same few pictures.
  static std::mutex mutex;
  static auto* decoded =
      new std::map<std::span<const uint8_t>::pointer, std::shared_ptr<const ui::Bitmap>>();
  std::lock_guard lock(mutex);
  auto& picture = (*decoded)[png.data()];
  if (!picture) picture = DecodeIconPng(png);
  return picture;
}

}  // namespace csu
