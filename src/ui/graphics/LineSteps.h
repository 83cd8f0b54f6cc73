#pragma once

#include <cstdlib>

namespace csu::ui {

// The pixels of an integer line from (x0, y0) towards (x1, y1), the end point
// left out, handed to mark(x, y) in order. It steps along the axis with the
// larger distance D (along x when both are equal): the error starts at D / 2,
// and after each pixel it grows by the smaller distance; when it exceeds D it
// drops by D and the line moves one pixel along the other axis. The painter's
// lines and the tone-curve plot's planes both step this way.
template <typename Mark>
void StepLine(int x0, int y0, int x1, int y1, Mark&& mark) {
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const int sx = x1 >= x0 ? 1 : -1;
  const int sy = y1 >= y0 ? 1 : -1;
  if (dx >= dy) {
    int error = dx / 2;
    for (int i = 0; i < dx; ++i) {
      mark(x0, y0);
      error += dy;
      if (error > dx) error -= dx, y0 += sy;
      x0 += sx;
    }
  } else {
    int error = dy / 2;
    for (int i = 0; i < dy; ++i) {
      mark(x0, y0);
      error += dx;
      if (error > dy) error -= dy, x0 += sx;
      y0 += sy;
    }
  }
}

}  // namespace csu::ui
