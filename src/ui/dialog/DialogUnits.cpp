#include "ui/dialog/DialogUnits.h"

namespace csu::ui {

namespace {

// Rounds n / d to the nearest integer, halves away from zero.
int RoundedQuotient(long long n, long long d) {
  return static_cast<int>(n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d)));
}

}  // namespace

int DialogUnits::ToPixelsX(int x) const {
  return RoundedQuotient(static_cast<long long>(x) * 6, 4) * scale_;
}

int DialogUnits::ToPixelsY(int y) const {
  return RoundedQuotient(static_cast<long long>(y) * 13, 8) * scale_;
}

Rect DialogUnits::ToPixels(const UnitRect& r) const {
  // The edges are converted, not the size, so that controls that touch in
  // dialog units touch in pixels too instead of overlapping by a rounding.
  int left = ToPixelsX(r.x);
  int top = ToPixelsY(r.y);
  return {left, top, ToPixelsX(r.x + r.width) - left, ToPixelsY(r.y + r.height) - top};
}

}  // namespace csu::ui
