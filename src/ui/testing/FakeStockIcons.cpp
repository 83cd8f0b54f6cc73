/*
 * Logs the requested icon before testing the failure switch, so refused loads are recorded too;
 * otherwise the icon's number sets the red, 2 giving 128.
 */
#include "ui/testing/FakeStockIcons.h"

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Color.h"

namespace csu::ui {

namespace {
constexpr int kSize = 32;
}  // namespace

std::shared_ptr<const Bitmap> FakeStockIcons::Load(StockIcon icon) {
  loaded.push_back(icon);
  if (fail) return nullptr;
  return std::make_shared<Bitmap>(
      kSize, kSize, Color::Rgb(static_cast<uint8_t>(64 * static_cast<int>(icon)), 0, 0));
}

}  // namespace csu::ui
