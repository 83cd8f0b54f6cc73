#include "ui/graphics/Painter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "ui/graphics/Font.h"
#include "ui/graphics/LineSteps.h"
#include "ui/graphics/TextLayout.h"

namespace csu::ui {

namespace {

// Rectangles that are apart or only share an edge give width and height 0, never negative ones.
// {0, 0, 10, 10} and {6, 4, 10, 10} give {6, 4, 4, 6}.
Rect Intersect(const Rect& a, const Rect& b) {
  const int left = std::max(a.Left(), b.Left());
  const int top = std::max(a.Top(), b.Top());
  const int right = std::min(a.Right(), b.Right());
  const int bottom = std::min(a.Bottom(), b.Bottom());
  if (right <= left || bottom <= top) return {left, top, 0, 0};
  return {left, top, right - left, bottom - top};
}

// Source-over blending of one straight-alpha pixel onto an opaque or
// translucent destination.
Color Blend(Color dst, Color src) {
  if (src.a == 255) return src;
  if (src.a == 0) return dst;
  const int a = src.a;
  const int inv = 255 - a;
  if (dst.a == 255) {
    // An opaque destination (every frame) stays opaque, and the general
    // formula below comes to this, with a constant divisor instead of three
    // divisions by the resulting alpha.
    auto over = [&](int s, int d) { return static_cast<uint8_t>((s * a + d * inv) / 255); };
    return Color{over(src.r, dst.r), over(src.g, dst.g), over(src.b, dst.b), 255};
  }
  const int outA = a + dst.a * inv / 255;
  auto mix = [&](int s, int d) {
    return static_cast<uint8_t>(outA == 0 ? 0 : (s * a + d * dst.a * inv / 255) / outA);
  };
  return Color{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), static_cast<uint8_t>(outA)};
}

}  // namespace

Painter::Painter(Bitmap& target, int scale)
    : target_(target), scale_(std::max(scale, 1)), clip_{0, 0, target.Width(), target.Height()} {}

void Painter::ClipTo(const Rect& r) {
  // The clip can only shrink here; Save and Restore, as in DrawText, bring the larger one back.
  clip_ = Intersect(clip_, r.Translated(origin_.x, origin_.y));
}

// Takes bitmap coordinates and cuts the area out of uniform_, keeping the largest of the four
// strips around it. With uniform_ at {0, 0, 100, 50} and area {10, 10, 20, 10} the strips measure
// 500, 3500, 1000 and 3000 pixels, so {30, 0, 70, 50} stays. uniformColor_ still holds for what is
// left; if nothing is left, uniform_ ends up empty.
void Painter::Touch(const Rect& area) {
  if (!uniform_.Intersects(area)) return;
  const Rect u = uniform_;
  const Rect pieces[] = {
      {u.x, u.y, area.x - u.x, u.height},                         // left of it
      {area.Right(), u.y, u.Right() - area.Right(), u.height},    // right of it
      {u.x, u.y, u.width, area.y - u.y},                          // above it
      {u.x, area.Bottom(), u.width, u.Bottom() - area.Bottom()},  // below it
  };
  uniform_ = {};
  for (const Rect& piece : pieces) {
    if (piece.Area() > uniform_.Area()) uniform_ = piece;
  }
}

void Painter::SetPixel(int x, int y, Color c) {
  Touch(OnTarget({x, y, 1, 1}));
  Plot(x, y, c);
}

namespace {

// Sets n pixels to c, four at a time in one 16-byte store.
void FillRow(Color* row, std::size_t n, Color c) {
  using Four = uint32_t __attribute__((vector_size(16)));
  const uint32_t v = std::bit_cast<uint32_t>(c);
  const Four four = {v, v, v, v};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(static_cast<void*>(row + i), &four, sizeof four);
  for (; i < n; ++i) row[i] = c;
}

}  // namespace

void Painter::Fill(const Rect& r, Color c) {
  const Rect area = OnTarget(r);
  if (area.IsEmpty()) return;
  if (c == uniformColor_ && uniform_.Encloses(area)) return;  // it holds that colour already
  // Row by row with wide stores: the lines of an edge and the rows of an
  // arrow are far too short for a call to copy them. Large areas copy the
  // first row, which the library copies faster than it can be stored. The
  // rows are stepped through locally: the target, read through a reference,
  // would otherwise be read again after every store.
  const auto width = static_cast<std::size_t>(area.width);
  const std::ptrdiff_t stride = target_.Width();
  Color* const first = target_.Row(area.Top()) + area.Left();
  if (width == 1) {  // a vertical line
    for (std::ptrdiff_t y = 0; y < area.height; ++y) first[y * stride] = c;
  } else if (width >= kCopiedRowWidth) {
    FillRow(first, width, c);
    for (std::ptrdiff_t y = 1; y < area.height; ++y)
      std::memcpy(static_cast<void*>(first + y * stride), first, width * sizeof(Color));
  } else {
    for (std::ptrdiff_t y = 0; y < area.height; ++y) FillRow(first + y * stride, width, c);
  }
  Touch(area);
  if (area.Area() >= uniform_.Area()) {
    uniform_ = area;
    uniformColor_ = c;
  }
}

void Painter::FillAll(Color c) {
  Fill(ClipRect(), c);
}

void Painter::FrameRect(const Rect& r, Color c) {
  // For an empty rectangle, Bottom() - 1 or Right() - 1 would lie outside it and lines would still
  // be drawn.
  if (r.IsEmpty()) return;
  HLine(r.Left(), r.Right(), r.Top(), c);
  HLine(r.Left(), r.Right(), r.Bottom() - 1, c);
  VLine(r.Left(), r.Top(), r.Bottom(), c);
  VLine(r.Right() - 1, r.Top(), r.Bottom(), c);
}

void Painter::Line(int x0, int y0, int x1, int y1) {
  // The box is the same for either direction and includes the end point, which StepLine leaves
  // out: from (5, 2) to (1, 4) it is {1, 2, 5, 3}.
  Touch(
      OnTarget({std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1}));
  StepLine(x0, y0, x1, y1, [this](int x, int y) { Plot(x, y, pen_); });
}

void Painter::Ellipse(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  Touch(OnTarget({left, top, right - left, bottom - top}));
  // A pixel belongs to the ellipse when its centre lies inside the ellipse
  // inscribed in the box; computed in doubled coordinates to stay in integers.
  const long long w = right - left;
  const long long h = bottom - top;
  auto inside = [&](int x, int y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    const long long px = 2LL * (x - left) + 1 - w;  // 2 * (centre - middle)
    const long long py = 2LL * (y - top) + 1 - h;
    // In a 4 x 4 box the corner pixel has px = py = -3 and 288 > 256, so it is outside; its right
    // neighbour has px = -1 and 160, so it is inside. The products grow with the fourth power of
    // the size, which is why they are long long.
    return px * px * h * h + py * py * w * w <= w * w * h * h;
  };
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (!inside(x, y)) continue;
      // An inside pixel with at least one of its four direct neighbours outside forms the outline.
      const bool edge =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      Plot(x, y, edge ? pen_ : brush_);
    }
  }
}

void Painter::DrawImage(const Bitmap& image, int x, int y, int imageScale) {
  const int k = std::max(imageScale, 1);
  const Rect dest =
      Intersect(clip_, Rect{x + origin_.x, y + origin_.y, image.Width() * k, image.Height() * k});
  if (dest.IsEmpty()) return;
  Touch(dest);
  const int baseX = x + origin_.x;
  const int baseY = y + origin_.y;
  for (int ty = dest.Top(); ty < dest.Bottom(); ++ty) {
    const Color* src = image.Row((ty - baseY) / k);
    Color* row = target_.Row(ty);
    if (k == 1) {  // pixel for pixel, without a division for each
      src += dest.Left() - baseX;
      for (int tx = dest.Left(); tx < dest.Right(); ++tx, ++src) {
        // Most of a picture is opaque or clear: only the rest is mixed.
        if (src->a == 255) {
          row[tx] = *src;
        } else if (src->a != 0) {
          row[tx] = Blend(row[tx], *src);
        }
      }
      continue;
    }
    for (int tx = dest.Left(); tx < dest.Right(); ++tx)
      row[tx] = Blend(row[tx], src[(tx - baseX) / k]);
  }
}

void Painter::DottedFrame(const Rect& r, Color c) {
  if (r.IsEmpty()) return;
  Touch(OnTarget(r));
  // Every other pixel, counted along the frame, so that corners stay regular.
  for (int x = r.Left(); x < r.Right(); x += 2) Plot(x, r.Top(), c);
  // A pixel is drawn when its distances from the left and top edges add up to an even number. At
  // height 6 the bottom row is at distance 5, so it starts one pixel in.
  for (int x = r.Left() + ((r.height - 1) & 1); x < r.Right(); x += 2) Plot(x, r.Bottom() - 1, c);
  for (int y = r.Top(); y < r.Bottom(); y += 2) Plot(r.Left(), y, c);
  for (int y = r.Top() + ((r.width - 1) & 1); y < r.Bottom(); y += 2) Plot(r.Right() - 1, y, c);
}

void Painter::DrawTextLine(const Font& font, int x, int y, std::string_view text, Color c) {
  // Font::Draw knows no origin, so it is added here; the box it returns is already in bitmap
  // coordinates.
  Touch(font.Draw(target_, clip_, x + origin_.x, y + origin_.y, text, c, scale_));
}

void Painter::DrawText(const Font& font, const Rect& r, std::string_view text, Color c,
                       const TextLayoutOptions& options) {
  const State saved = Save();
  ClipTo(r);
  const int lineHeight = font.LineHeight(scale_);
  auto draw = [&](std::string_view line, int y) {
    int x = r.Left();
    if (options.align != TextHAlign::Left) {
      const int free = r.width - font.TextWidth(line, scale_);
      x += options.align == TextHAlign::Center ? free / 2 : free;
    }
    DrawTextLine(font, x, y, line, c);
  };
  const int top = r.Top();
  if (!options.multiLine && text.find_first_of("\r\n") == std::string_view::npos) {
    // One line as it stands, the common case: nothing to split or copy.
    draw(text, options.verticalCenter ? top + (r.height - lineHeight) / 2 : top);
    Restore(saved);
    return;
  }
  std::vector<std::string> lines;
  if (options.multiLine) {
    lines = WrapText(font, text, r.width, scale_);
  } else {
    // One line: line breaks are not drawn.
    std::string line;
    for (std::string_view part : SplitLines(text)) line.append(part);
    lines.push_back(std::move(line));
  }
  int y = top;
  if (options.verticalCenter) y += (r.height - lineHeight * static_cast<int>(lines.size())) / 2;
  for (const std::string& line : lines) {
    draw(line, y);
    y += lineHeight;
  }
  Restore(saved);
}

}  // namespace csu::ui
