#pragma once

#include "ui/core/DisplayScale.h"
#include "ui/core/Types.h"
#include "ui/dialog/DialogTemplate.h"

namespace csu::ui {

// Converts dialog units to pixels. At scale 1 the base units are 6 x 13 pixels:
// x_px = round(x * 6 / 4), y_px = round(y * 13 / 8); the scale factor then
// multiplies every pixel figure.
class DialogUnits {
 public:
  explicit DialogUnits(int scale = DisplayScale()) : scale_(scale < 1 ? 1 : scale) {}

  int Scale() const { return scale_; }
  int ToPixelsX(int x) const;
  int ToPixelsY(int y) const;
  // Converts the rectangle's edges: width = px(x + width) - px(x).
  Rect ToPixels(const UnitRect& r) const;

 private:
  int scale_;
};

}  // namespace csu::ui
