#include "ui/filedialog/FileIcons.h"

#include "ui/controls/ImageList.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Painter.h"

namespace csu::ui {

namespace {

constexpr int kSize = 12;
constexpr uint32_t kKeyRgb = 0xFF00FF;

// A rectangle in the 12 x 12 grid, times the scale, moved to image `index`.
Rect Cell(int index, int s, int x, int y, int w, int h) {
  return {(index * kSize + x) * s, y * s, w * s, h * s};
}

void Outline(Painter& p, const Rect& r, Color c, int s) {
  p.Fill({r.x, r.y, r.width, s}, c);
  p.Fill({r.x, r.Bottom() - s, r.width, s}, c);
  p.Fill({r.x, r.y, s, r.height}, c);
  p.Fill({r.Right() - s, r.y, s, r.height}, c);
}

}  // namespace

std::unique_ptr<ImageList> MakeFileIcons(int scale) {
  const int s = scale < 1 ? 1 : scale;
  Bitmap strip(2 * kSize * s, kSize * s, Color::Rgb(0xFF, 0x00, 0xFF));
  Painter p(strip);
  const Color ink = Color::Rgb(96, 72, 0);
  // The folder: a tab on the top left and a yellow body.
  p.Fill(Cell(0, s, 1, 2, 5, 2), Color::Rgb(230, 190, 60));
  p.Fill(Cell(0, s, 0, 3, 12, 8), Color::Rgb(250, 215, 90));
  Outline(p, Cell(0, s, 0, 3, 12, 8), ink, s);
  p.Fill(Cell(0, s, 1, 2, 5, 1), ink);
  // The file: a white page with its text lines.
  const Color edge = Color::Rgb(96, 96, 96);
  p.Fill(Cell(1, s, 2, 0, 8, 12), colors::White);
  Outline(p, Cell(1, s, 2, 0, 8, 12), edge, s);
  for (int y : {3, 5, 7, 9}) p.Fill(Cell(1, s, 4, y, 4, 1), Color::Rgb(140, 140, 140));
  return ImageList::FromStrip(strip, kSize * s, kKeyRgb);
}

}  // namespace csu::ui
