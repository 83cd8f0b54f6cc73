/*
 * Holds the drawing pieces that the control painters share: edges, frames, arrows, control text
 * and the focus mark. Edges are built from one-line rings, each returning the rectangle left
 * inside it, so rings nest and a caller goes on painting in what DrawEdge returns. They leave that
 * inner rectangle unfilled. Every thickness is a multiple of the scale.
 */
#include "ui/render/ClassicLook.h"

#include <algorithm>

#include "ui/core/Window.h"
#include "ui/graphics/Font.h"

namespace csu::ui::render {

bool LooksDisabled(const Window& control) {
  return !control.IsEnabled();
}

// Reads 0xRRGGBB: 0x102030 gives red 0x10, green 0x20 and blue 0x30. The casts keep the low eight
// bits, so anything above bit 23 is ignored.
Color FromRgb(uint32_t rgb) {
  return Color::Rgb(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                    static_cast<uint8_t>(rgb));
}

// The size stops at zero but the corner still moves: a rectangle 3 wide inset by 2 becomes 0 wide,
// starting 2 further right.
Rect Inset(const Rect& r, int by) {
  return {r.x + by, r.y + by, std::max(0, r.width - 2 * by), std::max(0, r.height - 2 * by)};
}

void DrawFrame(Painter& p, const Rect& r, Color c, int s) {
  p.Fill({r.x, r.y, r.width, s}, c);
  p.Fill({r.x, r.Bottom() - s, r.width, s}, c);
  p.Fill({r.x, r.y, s, r.height}, c);
  p.Fill({r.Right() - s, r.y, s, r.height}, c);
}

namespace {

// One line of an edge: top and left in `light`, bottom and right in `dark`.
Rect Line(Painter& p, const Rect& r, Color light, Color dark, int s) {
  if (r.IsEmpty()) return r;
  p.Fill({r.x, r.y, r.width, s}, light);
  p.Fill({r.x, r.y, s, r.height}, light);
  // The dark sides are filled second and so own the top-right and bottom-left corners.
  p.Fill({r.x, r.Bottom() - s, r.width, s}, dark);
  p.Fill({r.Right() - s, r.y, s, r.height}, dark);
  return Inset(r, s);
}

}  // namespace

// In the two-line edges the inner call runs first and paints the outer ring; its result is where
// the second ring goes. A 20x10 rectangle at s = 1 comes back as 16x6 from those and from Etched,
// and as 18x8 from the thin ones.
Rect DrawEdge(Painter& p, const Rect& r, Edge edge, int s) {
  const Color hi = Sys(SystemColor::Highlight3d);
  const Color face = Sys(SystemColor::Face);
  const Color shadow = Sys(SystemColor::Shadow);
  const Color dark = Sys(SystemColor::DarkShadow);
  switch (edge) {
    case Edge::Raised:
      return Line(p, Line(p, r, hi, dark, s), face, shadow, s);
    case Edge::Sunken:
      return Line(p, Line(p, r, shadow, hi, s), dark, face, s);
    case Edge::Pressed:
      return Line(p, Line(p, r, dark, dark, s), shadow, shadow, s);
    case Edge::RaisedThin:
      return Line(p, r, hi, shadow, s);
    case Edge::SunkenThin:
      return Line(p, r, shadow, hi, s);
    case Edge::Etched: {
      // A shadow frame with a light frame one line further in, overlapping.
      if (r.width < 2 * s || r.height < 2 * s) return r;
      const Rect outer{r.x, r.y, r.width - s, r.height - s};
      const Rect inner{r.x + s, r.y + s, r.width - s, r.height - s};
      // The light frame must come first, because the shadow frame has to win where they cross. For
      // a width of 10 at s = 1 the shadow columns are 0 and 8, the light ones 1 and 9.
      Line(p, inner, hi, hi, s);
      Line(p, outer, shadow, shadow, s);
      return Inset(r, 2 * s);
    }
  }
  return r;
}

void DrawArrow(Painter& p, const Rect& r, Arrow direction, Color c, int s) {
  // A triangle of 4 rows (7, 5, 3, 1 pixels wide) at scale 1, limited by the space.
  const bool vertical = direction == Arrow::Up || direction == Arrow::Down;
  // Half the breadth limits the rows because each row adds a pixel on both sides. A 10x10 space at
  // s = 1 gives 5 - 1 = 4 rows; a 3x3 space still gets one, a single dot.
  const int room = vertical ? std::min(r.width / 2, r.height) : std::min(r.height / 2, r.width);
  const int rows = std::clamp(room / s - 1, 1, 4);
  const int cx = r.x + (r.width - (vertical ? 1 : 0) * s) / 2;
  const int cy = r.y + (r.height - (vertical ? 0 : 1) * s) / 2;
  for (int i = 0; i < rows; ++i) {
    const int half = (rows - 1 - i) * s;  // the widest row comes first
    // With 4 rows this runs -2, -1, 0, 1 around the centre while the row widths run 7, 5, 3, 1. Up
    // and Left subtract it instead, which turns the triangle round.
    const int along = (i - rows / 2) * s;
    switch (direction) {
      case Arrow::Down:
        p.Fill({cx - half, cy + along, 2 * half + s, s}, c);
        break;
      case Arrow::Up:
        p.Fill({cx - half, cy - along, 2 * half + s, s}, c);
        break;
      case Arrow::Right:
        p.Fill({cx + along, cy - half, s, 2 * half + s}, c);
        break;
      case Arrow::Left:
        p.Fill({cx - along, cy - half, s, 2 * half + s}, c);
        break;
    }
  }
}

void DrawControlText(Painter& p, const PaintContext& ctx, const Rect& r, std::string_view text,
                     const TextLayoutOptions& layout, bool disabled, Color normal) {
  if (text.empty()) return;
  if (!disabled) {
    p.DrawText(ctx.font, r, text, normal, layout);
    return;
  }
  // The light copy goes first so that the grey text lies over it. The normal colour plays no part
  // when disabled.
  p.DrawText(ctx.font, r.Translated(ctx.scale, ctx.scale), text, Sys(SystemColor::Highlight3d),
             layout);
  p.DrawText(ctx.font, r, text, Sys(SystemColor::GrayText), layout);
}

// Both directions must fit: a 16x16 image at scale 2 needs 32x32, so a room of 40x30 gives 1.
int ImageFactor(const Bitmap& image, const Size& room, int scale) {
  if (scale > 1 && image.Width() * scale <= room.width && image.Height() * scale <= room.height)
    return scale;
  return 1;
}

void DrawFocus(Painter& p, const Rect& r) {
  p.DottedFrame(r, Sys(SystemColor::WindowText));
}

}  // namespace csu::ui::render
