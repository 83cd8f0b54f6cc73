// The tone-curve plot, pixel by pixel. Expected pictures are built here from
// the plot's rules (positions written out, the line stepping done again),
// never taken from the plot's own output.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "parameters/model/ToneCurvePlot.h"

namespace csu {
namespace {

using ui::Bitmap;
using ui::Color;

constexpr Color kFace = ui::SystemColorValue(ui::SystemColor::Face);
constexpr Color kGrey = Color::Rgb(120, 120, 120);
constexpr Color kBlack = Color::Rgb(0, 0, 0);
constexpr Color kRed = Color::Rgb(255, 0, 0);
constexpr Color kGreen = Color::Rgb(0, 192, 0);
constexpr Color kBlue = Color::Rgb(0, 0, 192);

// Columns of the vertical grid lines for input levels 300 to 900, 2000 to
// 9000 and 20000 to 60000, and of the black lines for 1000 and 10000; rows of
// the horizontal lines for output levels 10000 to 60000.
constexpr int kGreyColumns[] = {14,  25,  33,  40,  45,  50,  54,  83,  98,  108,
                                116, 123, 128, 133, 137, 166, 180, 191, 199, 205};
constexpr int kBlackColumns[] = {58, 141};
constexpr int kGridRows[] = {179, 149, 118, 88, 58, 27};

// Face, a black frame from (10, 10) to (209, 209), then the grid lines, each
// from 10 to 208 (its last pixel, 209, left out), the vertical ones last.
Bitmap ExpectedGrid() {
  Bitmap b(220, 220, kFace);
  for (int i = 10; i <= 209; ++i) {
    b.Set(i, 10, kBlack), b.Set(i, 209, kBlack);
    b.Set(10, i, kBlack), b.Set(209, i, kBlack);
  }
  for (int y : kGridRows)
    for (int x = 10; x <= 208; ++x) b.Set(x, y, kGrey);
  for (int x : kGreyColumns)
    for (int y = 10; y <= 208; ++y) b.Set(x, y, kGrey);
  for (int x : kBlackColumns)
    for (int y = 10; y <= 208; ++y) b.Set(x, y, kBlack);
  return b;
}

CurvePoints Channels(const ChannelPoints& red, const ChannelPoints& green,
                     const ChannelPoints& blue) {
  CurvePoints p{};
  for (size_t i = 0; i < 8; ++i) p[i] = red[i], p[8 + i] = green[i], p[16 + i] = blue[i];
  return p;
}

// Points on the diagonal, which give the curve S[x] = x.
constexpr ChannelPoints kDiagonal = {16384, 16384, 32768, 32768, 49152, 49152, 57344, 57344};
// A curve well above the diagonal at the left and below it at the right.
constexpr ChannelPoints kBow = {3000, 30000, 12000, 42000, 30000, 40000, 50000, 45000};
// One point in each quadrant of the plot: top left, bottom left, top right,
// bottom right; their centres lie at the pixels below.
constexpr ChannelPoints kQuadrants = {1500, 45000, 2500, 12000, 25000, 55000, 45000, 15000};
constexpr std::pair<int, int> kQuadrantCentres[] = {{73, 72}, {92, 173}, {174, 42}, {195, 163}};

Bitmap Draw(const CurvePoints& points, PlotChannel channel, bool loaded = true) {
  ToneCurvePlot plot;
  plot.Redraw(points, loaded, channel);
  return plot.Bitmap();
}

// The integer line as the plot joins its columns: steps along the longer axis
// (x on a tie), error from D / 2, one step aside when it exceeds D, end point
// marked.
void TextLine(int x0, int y0, int x1, int y1, const std::function<void(int, int)>& mark) {
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  const bool alongX = dx >= dy;
  const int big = alongX ? dx : dy, small = alongX ? dy : dx;
  int error = big / 2;
  for (int k = 0; k < big; ++k) {
    mark(x0, y0);
    error += small;
    if (error > big) {
      error -= big;
      if (alongX)
        y0 += sy;
      else
        x0 += sx;
    }
    if (alongX)
      x0 += sx;
    else
      y0 += sy;
  }
  mark(x1, y1);
}

// The bitmap pixels of the identity curve: T[j] is the input level shown at
// display position j, and column i shows position trunc(4095 i / 199).
std::set<std::pair<int, int>> IdentityCurvePixels() {
  const long double logRange = std::log10(255.9375L);
  auto row = [&](int i) {
    const int j = 4095 * i / 199;
    long double level = std::trunc(16.0L * std::pow(10.0L, j * logRange / 4095.0L));
    if (level > 4095) level = 4095;
    return 199 - static_cast<int>(static_cast<double>(level) * 199.0 / 4095.0 + 0.5);
  };
  std::set<std::pair<int, int>> pixels;
  for (int i = 1; i <= 199; ++i)
    TextLine(i - 1, row(i - 1), i, row(i), [&](int c, int r) { pixels.insert({c + 10, r + 10}); });
  return pixels;
}

bool InBox(int x, int y, std::pair<int, int> centre) {
  return x >= centre.first - 2 && x < centre.first + 3 && y >= centre.second - 2 &&
         y < centre.second + 3;
}

int Count(const Bitmap& b, Color c) {
  int n = 0;
  for (Color p : b.Pixels()) n += p == c;
  return n;
}

TEST(ToneCurvePlot, NotLoadedShowsTheFrameAndTheGridOnly) {
  const CurvePoints points = Channels(kBow, kDiagonal, kQuadrants);
  EXPECT_TRUE(Draw(points, PlotChannel::Rgb, false) == ExpectedGrid());
  // A loaded plot drawn before leaves nothing behind.
  ToneCurvePlot plot;
  plot.Redraw(points, true, PlotChannel::Rgb);
  plot.Redraw(points, false, PlotChannel::Rgb);
  EXPECT_TRUE(plot.Bitmap() == ExpectedGrid());
}

TEST(ToneCurvePlot, GreenAloneDrawsItsCurveWithTheIntegerLineAndItsPointsOnly) {
  // Red and blue hold other curves, which "G" must not show.
  const Bitmap b = Draw(Channels(kBow, kDiagonal, kQuadrants), PlotChannel::Green);
  Bitmap expected = ExpectedGrid();
  for (auto [x, y] : IdentityCurvePixels()) expected.Set(x, y, kGreen);
  // The diagonal's points (12-bit 1023, 2047, 3071, 3583) sit at these centres.
  const std::pair<int, int> centres[] = {{159, 159}, {184, 110}, {199, 60}, {204, 35}};
  int compared = 0;
  for (int y = 0; y < 220; ++y) {
    for (int x = 0; x < 220; ++x) {
      bool inPoint = false;
      for (auto c : centres) inPoint = inPoint || InBox(x, y, c);
      if (inPoint) continue;
      ASSERT_EQ(b.At(x, y), expected.At(x, y)) << "at " << x << ", " << y;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 220 * 220 - 4 * 25);
  for (auto [x, y] : centres) {
    // The centre and its four neighbours two pixels out are inside the ellipse.
    for (auto [dx, dy] : {std::pair{0, 0}, {-2, 0}, {2, 0}, {0, -2}, {0, 2}})
      EXPECT_EQ(b.At(x + dx, y + dy), kBlack) << x << ", " << y;
  }
  EXPECT_EQ(Count(b, kRed), 0);
  EXPECT_EQ(Count(b, kBlue), 0);
}

TEST(ToneCurvePlot, ControlPointsAreFilledEllipsesInTheirFiveByFiveBoxes) {
  const Bitmap b = Draw(Channels(kQuadrants, kDiagonal, kBow), PlotChannel::Red);
  const Bitmap grid = ExpectedGrid();
  for (auto centre : kQuadrantCentres) {
    const auto [px, py] = centre;
    for (int d = -2; d <= 2; ++d) {
      EXPECT_EQ(b.At(px + d, py), kBlack) << px << ", " << py << " row, " << d;
      EXPECT_EQ(b.At(px, py + d), kBlack) << px << ", " << py << " column, " << d;
      EXPECT_EQ(b.At(px + d / 2, py + d / 2), kBlack) << px << ", " << py << " inner, " << d;
    }
  }
  // Every other black pixel inside the frame belongs to the grid.
  for (int y = 11; y < 209; ++y) {
    for (int x = 11; x < 209; ++x) {
      if (b.At(x, y) != kBlack || grid.At(x, y) == kBlack) continue;
      bool inPoint = false;
      for (auto c : kQuadrantCentres) inPoint = inPoint || InBox(x, y, c);
      EXPECT_TRUE(inPoint) << "black outside every point's box at " << x << ", " << y;
    }
  }
}

struct Drawn {
  PlotChannel channel;
  Color colour;
};

// Draws the channels alone and together and checks the crossings of the
// first two: where both alone show their curve and the third does not, all
// three together show `winner`.
void ExpectCrossingsShow(const CurvePoints& points, Drawn first, Drawn second, Drawn third,
                         Color winner) {
  const Bitmap a = Draw(points, first.channel);
  const Bitmap b = Draw(points, second.channel);
  const Bitmap c = Draw(points, third.channel);
  const Bitmap all = Draw(points, PlotChannel::Rgb);
  int crossings = 0;
  for (int y = 10; y < 210; ++y) {
    for (int x = 10; x < 210; ++x) {
      if (a.At(x, y) != first.colour || b.At(x, y) != second.colour) continue;
      if (c.At(x, y) == third.colour || c.At(x, y) == kBlack) continue;
      ++crossings;
      EXPECT_EQ(all.At(x, y), winner) << "at " << x << ", " << y;
    }
  }
  EXPECT_GT(crossings, 0) << "the curves must cross for this case to show anything";
}

TEST(ToneCurvePlot, WhereCurvesCrossGreenWinsOverBlueAndRedAndBlueOverRed) {
  const Drawn red{PlotChannel::Red, kRed}, green{PlotChannel::Green, kGreen},
      blue{PlotChannel::Blue, kBlue};
  ExpectCrossingsShow(Channels(kDiagonal, kBow, kQuadrants), red, green, blue, kGreen);
  ExpectCrossingsShow(Channels(kDiagonal, kQuadrants, kBow), blue, red, green, kBlue);
  ExpectCrossingsShow(Channels(kQuadrants, kDiagonal, kBow), green, blue, red, kGreen);
  // With the others drawn too, no pixel of a curve goes back to the face.
  const CurvePoints points = Channels(kDiagonal, kBow, kQuadrants);
  const Bitmap all = Draw(points, PlotChannel::Rgb);
  const Bitmap redAlone = Draw(points, PlotChannel::Red);
  for (int y = 10; y < 210; ++y) {
    for (int x = 10; x < 210; ++x) {
      if (redAlone.At(x, y) == kRed) {
        EXPECT_NE(all.At(x, y), kFace) << x << ", " << y;
      }
    }
  }
}

TEST(ToneCurvePlot, PointsWhoseXFallsDrawAJoinedCurveInsideThePlot) {
  const ChannelPoints falling[] = {
      {50000, 10000, 40000, 20000, 30000, 30000, 20000, 40000},
      {65535, 65535, 65535, 0, 0, 65535, 0, 0},  // on the fixed knots' x
      {0, 0, 0, 0, 0, 0, 0, 0},
      {40000, 0, 30000, 65535, 20000, 100, 10000, 65535},
  };
  for (const ChannelPoints& p : falling) {
    const Bitmap b = Draw(Channels(p, p, p), PlotChannel::Blue);
    const Bitmap grid = ExpectedGrid();
    for (int x = 10; x < 210; ++x) {
      // Every column of the plane holds the curve or a point: the curve is joined.
      int marks = 0;
      for (int y = 10; y < 210; ++y) marks += b.At(x, y) == kBlue || b.At(x, y) == kBlack;
      EXPECT_GT(marks, 0) << "column " << x;
    }
    // Outside the plane and the points' boxes the picture is the grid.
    for (int y = 0; y < 220; ++y) {
      for (int x = 0; x < 220; ++x) {
        if (x < 8 || y < 8 || x > 211 || y > 211) {
          ASSERT_EQ(b.At(x, y), grid.At(x, y)) << x << ", " << y;
        }
      }
    }
  }
}

TEST(ToneCurvePlot, ThePictureFollowsEveryRedraw) {
  ToneCurvePlot plot;
  const std::shared_ptr<const Bitmap> picture = plot.Picture();
  plot.Redraw(Channels(kDiagonal, kDiagonal, kDiagonal), true, PlotChannel::Rgb);
  EXPECT_GT(Count(*picture, kGreen), 0);
  plot.Redraw(Channels(kDiagonal, kDiagonal, kDiagonal), true, PlotChannel::Red);
  EXPECT_EQ(Count(*picture, kGreen), 0);
  EXPECT_GT(Count(*picture, kRed), 0);
  EXPECT_TRUE(DrawToneCurvePlot(Channels(kDiagonal, kDiagonal, kDiagonal), PlotChannel::Red) ==
              *picture);
}

}  // namespace
}  // namespace csu
