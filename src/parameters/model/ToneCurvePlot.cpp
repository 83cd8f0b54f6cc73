/*
 * Draws the tone-curve picture in layers: background and grid, then the curves, then the control
 * points. Each curve is first marked in a byte plane of its own channel, and the marked positions
 * are then painted into the bitmap in one pass, which settles the colour where curves cross. Grid,
 * curves and points must share one mapping, in which level 0 lies on row 209 and level 4095 on row
 * 10, so a change to the size or margin has to keep them together.
 */
#include "parameters/model/ToneCurvePlot.h"

#include <algorithm>
#include <span>

#include "parameters/model/ToneCurveTables.h"
#include "ui/core/Faults.h"
#include "ui/graphics/LineSteps.h"
#include "ui/graphics/Painter.h"

namespace csu {
namespace {

constexpr int kW = ToneCurvePlot::kSize;
constexpr int kH = ToneCurvePlot::kSize;
constexpr int kM = ToneCurvePlot::kMargin;
constexpr int kP = ToneCurvePlot::kPlaneSize;
constexpr int kLast = kP - 1;  // the last row and column of a plane
constexpr size_t kPlaneBytes = static_cast<size_t>(kP) * kP;

// Grid levels on the 16-bit scale.
constexpr int kOutputLevels[] = {10000, 20000, 30000, 40000, 50000, 60000};
constexpr int kGreyInputLevels[] = {300,  400,   500,   600,   700,   800,  900,
                                    2000, 3000,  4000,  5000,  6000,  7000, 8000,
                                    9000, 20000, 30000, 40000, 50000, 60000};
constexpr int kBlackInputLevels[] = {1000, 10000};
constexpr ui::Color kGridGrey = ui::Color::Rgb(120, 120, 120);

// 199 / 4095, the factor from a display table value to a plane row.
constexpr double kRowFactor = 0.0485958485958486;

// Integer divisions throughout, as the grid's positions are defined.
int GridColumn(int level) {
  // Level 10000 becomes 625 on the 12-bit scale, its log position is 2706, and 2706 x 199 / 4095
  // gives 131, so the line stands in column 141.
  return kM + LogPosition(level / 16) * (kW - 21) / 4095;
}
int GridRow(int level) {
  // Rows count downwards, so the height is taken from the bottom row 209. Level 10000 gives 625 x
  // 199 / 4095 = 30 and row 179.
  return kH - 11 - (level / 16) * (kH - 21) / 4095;
}

// A control point's centre, rounded to the nearest pixel.
int PointColumn(int level12) {
  return kM + static_cast<int>(LogPosition(level12) * (kW - 21) / 4095.0 + 0.5);
}
int PointRow(int level12) {
  // Adding 0.5 before the cast rounds where the grid truncates: level 2048 lies 99.52 rows up,
  // which gives 100 and row 109.
  return kH - 11 - static_cast<int>(level12 * (kH - 21) / 4095.0 + 0.5);
}

// The channels drawn for a choice in the list.
std::span<const CurveChannel> ChannelsOf(PlotChannel choice) {
  // The array is static because the returned span points into it after the call.
  static constexpr CurveChannel kAll[] = {CurveChannel::Red, CurveChannel::Green,
                                          CurveChannel::Blue};
  switch (choice) {
    case PlotChannel::Red:
      return {kAll + 0, 1};
    case PlotChannel::Green:
      return {kAll + 1, 1};
    case PlotChannel::Blue:
      return {kAll + 2, 1};
    case PlotChannel::Rgb:
      break;
  }
  return kAll;
}

}  // namespace

ToneCurvePlot::ToneCurvePlot() {
  // Without a bitmap the planes stay empty too, and Redraw returns before it uses either.
  if (ui::ShouldFail(ui::Fault::BitmapCreation)) return;
  bitmap_ = std::make_shared<ui::Bitmap>(kW, kH);
  for (auto& plane : planes_) plane.assign(kPlaneBytes, 0);
}

void ToneCurvePlot::Redraw(const CurvePoints& points, bool loaded, PlotChannel channel) {
  if (!bitmap_) return;
  DrawGrid();
  if (!loaded) return;
  // The planes keep their marks between calls, so without this a curve from an earlier Redraw
  // would show up again.
  for (auto& plane : planes_) std::fill(plane.begin(), plane.end(), uint8_t{0});
  const auto channels = ChannelsOf(channel);
  for (CurveChannel c : channels) DrawCurve(points, c);
  PaintPlanes();
  // The points come after PaintPlanes, otherwise the curves would cover them.
  for (CurveChannel c : channels) DrawPoints(points, c);
}

void ToneCurvePlot::DrawGrid() {
  ui::Painter p(*bitmap_);
  p.FillAll(ui::SystemColorValue(ui::SystemColor::Face));
  p.FrameRect({kM, kM, kW - 2 * kM, kH - 2 * kM}, ui::colors::Black);
  // Painter lines leave out their last pixel, as the grid lines do.
  p.SetPen(kGridGrey);
  for (int level : kOutputLevels) {
    const int y = GridRow(level);
    p.Line(kM, y, kW - 11, y);
  }
  for (int level : kGreyInputLevels) {
    const int x = GridColumn(level);
    p.Line(x, kM, x, kH - 11);
  }
  p.SetPen(ui::colors::Black);
  for (int level : kBlackInputLevels) {
    const int x = GridColumn(level);
    p.Line(x, kM, x, kH - 11);
  }
}

void ToneCurvePlot::DrawCurve(const CurvePoints& points, CurveChannel channel) {
  const CurveTable t = ComputeDisplayTable(ComputeCurveTable(PointsOfChannel(points, channel)));
  // The channel's number is also its index in planes_ and kPlaneValue, so the three orders must
  // agree.
  const auto index = static_cast<size_t>(channel);
  uint8_t* plane = planes_[index].data();
  const uint8_t value = kPlaneValue[index];
  // A negative coordinate turns into a huge unsigned number, so one comparison checks both ends of
  // the range.
  auto mark = [plane, value](int column, int row) {
    // The table keeps every value within 0 to 4095, so rows stay in the plane.
    if (static_cast<unsigned>(column) < kP && static_cast<unsigned>(row) < kP)
      plane[static_cast<size_t>(row) * kP + static_cast<size_t>(column)] = value;
  };
  auto row = [&t](int i) {
    // Column i reads table entry 4095 x i / 199, so column 1 reads entry 20 and column 199 the
    // last one. Value 0 lands on row 199 and value 4095 on row 0.
    return kLast - static_cast<int>(t[static_cast<size_t>(4095 * i / kLast)] * kRowFactor + 0.5);
  };
  int previous = row(0);
  for (int i = 1; i <= kLast; ++i) {
    const int y = row(i);
    // Joining neighbouring columns keeps a steep curve from breaking up into separate dots.
    ui::StepLine(i - 1, previous, i, y, mark);
    mark(i, y);
    previous = y;
  }
}

void ToneCurvePlot::PaintPlanes() {
  const uint8_t* red = planes_[0].data();
  const uint8_t* green = planes_[1].data();
  const uint8_t* blue = planes_[2].data();
  for (int r = 0; r < kP; ++r) {
    const size_t at = static_cast<size_t>(r) * kP;
    // Plane position (0, 0) is bitmap pixel (10, 10). Positions whose three bytes are all 0 are
    // not written, so the grid stays visible there.
    ui::Color* out = bitmap_->Row(r + kM) + kM;
    for (int c = 0; c < kP; ++c) {
      // Where curves cross, the first marked plane in the order green, blue, red wins.
      const size_t i = at + static_cast<size_t>(c);
      if (green[i])
        out[c] = ui::NearestColor(ui::Color::Rgb(0, green[i], 0));
      else if (blue[i])
        out[c] = ui::NearestColor(ui::Color::Rgb(0, 0, blue[i]));
      else if (red[i])
        out[c] = ui::NearestColor(ui::Color::Rgb(red[i], 0, 0));
    }
  }
}

void ToneCurvePlot::DrawPoints(const CurvePoints& points, CurveChannel channel) {
  ui::Painter p(*bitmap_);
  p.SetPen(ui::colors::Black);
  p.SetBrush(ui::colors::Black);
  const ChannelPoints values = PointsOfChannel(points, channel);
  // The eight values are four x, y pairs, so k = 1 reads entries 2 and 3.
  for (size_t k = 0; k < 4; ++k) {
    const int px = PointColumn(ScaleTo12Bits(values[2 * k]));
    const int py = PointRow(ScaleTo12Bits(values[2 * k + 1]));
    p.Ellipse(px - 2, py - 2, px + 3, py + 3);
  }
}

ui::Bitmap DrawToneCurvePlot(const CurvePoints& points, PlotChannel channel) {
  ToneCurvePlot plot;
  plot.Redraw(points, true, channel);
  return plot.Bitmap();
}

}  // namespace csu
