#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "parameters/model/ToneCurveRecord.h"
#include "ui/graphics/Bitmap.h"

// The tone-curve plot: a 220 x 220 picture with a black frame, a grid on a
// logarithmic input axis, the curves of the chosen channels and their
// control points. It is drawn at scale 1; a larger display enlarges it by
// whole pixels so that every pixel stays where the grid puts it.
namespace csu {

// The channel list's items, in list order.
enum class PlotChannel : uint8_t { Rgb = 0, Red = 1, Green = 2, Blue = 3 };

class ToneCurvePlot {
 public:
  static constexpr int kSize = 220;       // width and height of the bitmap
  static constexpr int kMargin = 10;      // the frame's distance from the edges
  static constexpr int kPlaneSize = 200;  // the curve area, from (10, 10)
  // The value a channel's curve marks in its plane; the plane's pixels are
  // painted as RGB(value, 0, 0), RGB(0, value, 0) and RGB(0, 0, value).
  static constexpr std::array<uint8_t, 3> kPlaneValue = {255, 192, 192};  // red, green, blue

  // Allocates the bitmap and the three planes (std::bad_alloc when memory runs
  // out). A bitmap that cannot be created leaves the plot without one.
  ToneCurvePlot();
  bool HasBitmap() const { return bitmap_ != nullptr; }

  // Draws the whole picture again: background and grid always, and when
  // `loaded` the curves of `channel` (all three for Rgb) and their points.
  // Points whose x values do not increase draw like any others.
  void Redraw(const CurvePoints& points, bool loaded, PlotChannel channel);

  const ui::Bitmap& Bitmap() const { return *bitmap_; }
  // The same bitmap for a picture control: it shows every later Redraw.
  std::shared_ptr<const ui::Bitmap> Picture() const { return bitmap_; }

 private:
  void DrawGrid();
  void DrawCurve(const CurvePoints& points, CurveChannel channel);
  void PaintPlanes();
  void DrawPoints(const CurvePoints& points, CurveChannel channel);

  std::shared_ptr<ui::Bitmap> bitmap_;
  // One byte per position, rows top to bottom; 0 is unmarked.
  std::array<std::vector<uint8_t>, 3> planes_;  // red, green, blue
};

// The plot of a file's points, drawn once (loaded, as after opening a file).
ui::Bitmap DrawToneCurvePlot(const CurvePoints& points, PlotChannel channel);

}  // namespace csu
