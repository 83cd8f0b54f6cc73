/*
 * Draws the message box icons by formula instead of loading image files. Load walks the pixels of
 * the scaled bitmap and asks IconPixel for the colour of the grid cell under each, which it finds
 * from distances to the grid's centre.
 */
#include "ui/system/StockIcons.h"

#include <cmath>

#include "ui/core/DisplayScale.h"
#include "ui/core/Faults.h"
#include "ui/graphics/Bitmap.h"

namespace csu::ui {

namespace {

constexpr int kSize = 32;

// Each icon is drawn on a 32 x 32 grid and scaled by pixel replication.
Color IconPixel(StockIcon icon, int x, int y) {
  // Measured from the pixel's middle, so columns 0 and 31 lie at -15.5 and 15.5 and the shapes
  // come out symmetric.
  const double cx = x + 0.5 - kSize / 2.0;
  const double cy = y + 0.5 - kSize / 2.0;
  const double r = std::sqrt(cx * cx + cy * cy);
  const Color white = colors::White;
  const Color black = colors::Black;
  switch (icon) {
    case StockIcon::Warning: {
      // A yellow triangle with a black border and an exclamation mark.
      double top = 2, bottom = 29;
      // Half the triangle's width at this row: it grows by 0.55 a row, to about 14.6 at row 28,
      // the last one drawn.
      double half = (y + 0.5 - top) * 0.55;
      if (y + 0.5 < top || y + 0.5 > bottom || std::abs(cx) > half) return Color::Transparent();
      if (y + 0.5 > bottom - 2 || std::abs(cx) > half - 2) return black;
      bool bar = std::abs(cx) < 1.6 && y >= 10 && y <= 20;
      bool dot = std::abs(cx) < 1.6 && y >= 23 && y <= 25;
      return bar || dot ? black : Color::Rgb(255, 221, 0);
    }
    case StockIcon::Error: {
      if (r > 15) return Color::Transparent();
      if (r > 14) return Color::Rgb(128, 0, 0);
      // Two diagonal bands, cut off 7 units from the centre so that the cross stays inside the
      // disc.
      bool cross = (std::abs(cx - cy) < 2.2 || std::abs(cx + cy) < 2.2) && std::abs(cx) < 7 &&
                   std::abs(cy) < 7;
      return cross ? white : Color::Rgb(220, 20, 20);
    }
    case StockIcon::Information:
    case StockIcon::Question: {
      if (r > 15) return Color::Transparent();
      if (r > 14) return Color::Rgb(0, 0, 128);
      bool mark;
      if (icon == StockIcon::Information) {
        mark = (std::abs(cx) < 2 && y >= 13 && y <= 24) || (std::abs(cx) < 2 && y >= 7 && y <= 10);
      } else {
        double ar = std::sqrt(cx * cx + (cy + 4) * (cy + 4));
        // A ring centred four rows above the middle with its lower left quarter left out, which
        // makes the hook of the question mark.
        bool arc = ar > 3.5 && ar < 7 && !(cx < 0 && cy > -4);
        bool stem = std::abs(cx) < 1.8 && y >= 17 && y <= 20;
        bool dot = std::abs(cx) < 1.8 && y >= 23 && y <= 25;
        mark = arc || stem || dot;
      }
      return mark ? white : Color::Rgb(30, 80, 200);
    }
  }
  return Color::Transparent();
}

}  // namespace

std::shared_ptr<const Bitmap> BuiltinStockIcons::Load(StockIcon icon) {
  if (ShouldFail(Fault::IconLoad)) return nullptr;
  const int s = DisplayScale();
  auto bitmap = std::make_shared<Bitmap>(kSize * s, kSize * s);
  for (int y = 0; y < kSize * s; ++y) {
    // Integer division repeats each cell: at scale 2, pixels 0 and 1 both show column 0.
    for (int x = 0; x < kSize * s; ++x) bitmap->Set(x, y, IconPixel(icon, x / s, y / s));
  }
  return bitmap;
}

}  // namespace csu::ui
