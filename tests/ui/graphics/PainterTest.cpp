/*
 * Draws lines, rectangles, ellipses and images into bitmaps a few pixels wide and compares the
 * result pixel by pixel. Most tests fill a bitmap with kBack, draw in kInk through a Painter and
 * turn the bitmap into rows of text with Picture, while the rest look at single pixels. The
 * expected pictures fix the edge rules that drawing code relies on: right and bottom edges and the
 * end of a line are left out, and nothing lands outside the clip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/graphics/Painter.h"

namespace csu::ui {
namespace {

constexpr Color kBack = Color::Rgb(1, 2, 3);
constexpr Color kInk = Color::Rgb(200, 0, 0);

// Renders the bitmap as rows of '#' (ink) and '.' (anything else), so that a
// failing test shows the picture.
std::vector<std::string> Picture(const Bitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) row += b.At(x, y) == kInk ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(PainterTest, LinesLeaveOutTheirLastPixel) {
  struct Case {
    int x0, y0, x1, y1;
    std::vector<std::string> expected;
  };
  // In the shallow case y advances by half a pixel per step and halves round down: x = 0 and 1
  // fall on row 0, x = 2 and 3 on row 1, and the end point (4, 2) is left out.
  const Case cases[] = {
      {0, 1, 5, 1, {".....", "#####", "....."}},  // x1 = 5 lies outside anyway
      {1, 0, 4, 0, {".###.", ".....", "....."}},  // horizontal: 1..3
      {2, 2, 2, 0, {".....", "..#..", "..#.."}},  // vertical upwards: 2, 1
      {0, 0, 4, 2, {"##...", "..##.", "....."}},  // shallow: steps along x
      {3, 3, 3, 3, {".....", ".....", "....."}},  // empty line draws nothing
  };
  for (const Case& c : cases) {
    Bitmap b(5, 3, kBack);
    Painter p(b);
    p.SetPen(kInk);
    p.Line(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(Picture(b), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
}

TEST(PainterTest, FrameAndFillLeaveOutRightAndBottomEdges) {
  Bitmap b(6, 5, kBack);
  Painter p(b);
  p.FrameRect({1, 1, 4, 3}, kInk);  // from (1, 1) to (5, 4), exclusive
  EXPECT_EQ(Picture(b),
            (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));

  Bitmap f(4, 3, kBack);
  Painter q(f);
  // The rectangle is given as position and size, so it asks for rows 1 to 5; the bitmap ends at
  // row 2 and the other three are dropped.
  q.Fill({1, 1, 2, 5}, kInk);  // clipped at the bitmap's bottom
  EXPECT_EQ(Picture(f), (std::vector<std::string>{"....", ".##.", ".##."}));
}

TEST(PainterTest, FiveByFiveEllipseIsADotWithoutCorners) {
  // The control points of the tone-curve plot: box (px - 2, py - 2) to (px + 3, py + 3).
  Bitmap b(7, 7, kBack);
  Painter p(b);
  p.SetPen(kInk);
  p.SetBrush(kInk);
  // Unlike the rectangles, Ellipse takes two corners, the second exclusive: (1, 1) to (6, 6)
  // covers pixels 1 to 5 in both directions.
  p.Ellipse(3 - 2, 3 - 2, 3 + 3, 3 + 3);
  EXPECT_EQ(Picture(b), (std::vector<std::string>{".......", "..###..", ".#####.", ".#####.",
                                                  ".#####.", "..###..", "......."}));
}

TEST(PainterTest, EllipseOutlineTakesThePenAndInsideTheBrush) {
  Bitmap b(5, 5, kBack);
  Painter p(b);
  p.SetPen(kInk);
  p.SetBrush(colors::White);
  p.Ellipse(0, 0, 5, 5);
  // The three pixels stand for the inside, the outline at the top and a corner of the box, which
  // lies outside the ellipse and keeps the background.
  EXPECT_EQ(b.At(2, 2), colors::White);
  EXPECT_EQ(b.At(2, 0), kInk);
  EXPECT_EQ(b.At(0, 0), kBack);
}

TEST(PainterTest, ClipAndOriginConfineEveryPrimitive) {
  Bitmap b(8, 8, kBack);
  Painter p(b);
  p.Translate(2, 2);
  // The clip is measured from the translated origin, so it covers pixels 2 to 4 of the bitmap in
  // both directions, the block expected below.
  p.ClipTo({0, 0, 3, 3});
  p.SetPen(kInk);
  p.SetBrush(kInk);
  p.Fill({-5, -5, 20, 20}, kInk);
  // The state is saved before the clip is narrowed, since a further ClipTo can only shrink it;
  // Restore is the way back.
  const Painter::State saved = p.Save();
  p.ClipTo({10, 10, 5, 5});  // outside the current clip: nothing more is drawn
  p.Line(0, 0, 8, 8);
  p.Ellipse(-3, -3, 20, 20);
  p.SetPixel(1, 1, colors::White);
  p.Restore(saved);
  p.SetPixel(-1, 0, colors::White);  // left of the clip
  std::vector<std::string> expected(8, "........");
  for (int y = 2; y < 5; ++y) expected[y] = "..###...";
  EXPECT_EQ(Picture(b), expected);
}

TEST(PainterTest, ImagesBlendByAlphaAndScaleByWholePixels) {
  Bitmap image(2, 1);
  image.Set(0, 0, kInk);
  image.Set(1, 0, Color::Transparent());
  Bitmap b(5, 2, kBack);
  Painter p(b);
  // At scale 2 the ink pixel covers columns 1 and 2 of both rows. The transparent one falls on
  // columns 3 and 4 and leaves the background there.
  p.DrawImage(image, 1, 0, 2);
  EXPECT_EQ(Picture(b), (std::vector<std::string>{".##..", ".##.."}));

  Bitmap half(1, 1, Color{255, 255, 255, 128});
  Bitmap black(1, 1, colors::Black);
  Painter(black).DrawImage(half, 0, 0);
  // White at alpha 128 over black gives 255 * 128 / 255 = 128; the tolerance of 1 leaves the
  // rounding open. The target stays opaque.
  EXPECT_NEAR(black.At(0, 0).r, 128, 1);
  EXPECT_EQ(black.At(0, 0).a, 255);
}

TEST(PainterTest, TransparentColourBecomesClear) {
  Bitmap b(2, 1, Color::Rgb(0, 128, 128));
  b.Set(1, 0, kInk);
  b.MakeTransparent(Color::Rgb(0, 128, 128));
  EXPECT_EQ(b.At(0, 0).a, 0);
  EXPECT_EQ(b.At(1, 0), kInk);
}

}  // namespace
}  // namespace csu::ui
