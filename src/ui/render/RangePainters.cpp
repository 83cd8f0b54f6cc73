/*
 * Paints scroll bars, up-down buttons and trackbars from rectangles that the controls or
 * ScrollBarGeometry have already worked out. Scroll bars and up-downs share ArrowButton for their
 * arrows, and PaintVerticalScrollBar only builds a geometry and passes it to PaintScrollBar.
 * Nothing is remembered between calls: the pressed part and the disabled look are read or passed
 * in on each paint.
 */
#include <algorithm>

#include "ui/controls/Trackbar.h"
#include "ui/controls/UpDown.h"
#include "ui/render/ControlPainters.h"

namespace csu::ui::render {

namespace {

void ArrowButton(Painter& p, const Rect& r, Arrow arrow, bool pressed, bool disabled, int s) {
  const Rect face = DrawEdge(p, r, pressed ? Edge::Pressed : Edge::Raised, s);
  p.Fill(face, Sys(SystemColor::Face));
  // A pressed arrow moves one scaled pixel right and down, which together with the flat edge makes
  // it look pushed in.
  const int shift = pressed ? s : 0;
  DrawArrow(p, face.Translated(shift, shift), arrow,
            Sys(disabled ? SystemColor::GrayText : SystemColor::WindowText), s);
}

}  // namespace

void PaintScrollBar(Painter& p, const ScrollBarGeometry& g, bool disabled, int s,
                    ScrollBarPart pressed) {
  // PaintEdit calls this for both of its bars without asking whether they exist; an absent one has
  // an empty arrow and track and ends here.
  if (g.backArrow.IsEmpty() && g.track.IsEmpty()) return;
  const bool greyArrows = disabled || !g.scrolls;
  ArrowButton(p, g.backArrow, g.horizontal ? Arrow::Left : Arrow::Up,
              pressed == ScrollBarPart::BackArrow, greyArrows, s);
  ArrowButton(p, g.forwardArrow, g.horizontal ? Arrow::Right : Arrow::Down,
              pressed == ScrollBarPart::ForwardArrow, greyArrows, s);
  // The track is a fine checkerboard of the face and light colours.
  const Painter::State saved = p.Save();
  // Cuts the last squares when the track isn't a whole multiple of s long or broad.
  p.ClipTo(g.track);
  for (int y = g.track.y; y < g.track.Bottom(); y += s) {
    for (int x = g.track.x; x < g.track.Right(); x += s) {
      // Squares are counted from the track's own corner, so the pattern doesn't depend on where
      // the bar lies. At s = 2, a square 4 right and 2 down gives 2 + 1 = 3, which is odd and so
      // takes the face colour.
      const bool light = (((x - g.track.x) / s + (y - g.track.y) / s) & 1) == 0;
      p.Fill({x, y, s, s}, Sys(light ? SystemColor::Highlight3d : SystemColor::Face));
    }
  }
  p.Restore(saved);
  if (!g.thumb.IsEmpty()) p.Fill(DrawEdge(p, g.thumb, Edge::Raised, s), Sys(SystemColor::Face));
}

void PaintVerticalScrollBar(Painter& p, const Rect& r, int first, int visible, int total,
                            bool disabled, int s, ScrollBarPart pressed) {
  if (r.IsEmpty()) return;
  PaintScrollBar(p, ScrollBarGeometry::Vertical(r, first, visible, total, !disabled, s), disabled,
                 s, pressed);
}

void PaintUpDown(const UpDown& c, Painter& p, const PaintContext& ctx) {
  const int s = ctx.scale;
  const bool disabled = LooksDisabled(c);
  const bool horizontal = c.HasStyle(style::UpDownHorizontal);
  // In a horizontal control the Up part points right and the Down part left.
  ArrowButton(p, c.PartRect(UpDown::Part::Up), horizontal ? Arrow::Right : Arrow::Up,
              c.PressedPart() == UpDown::Part::Up, disabled, s);
  ArrowButton(p, c.PartRect(UpDown::Part::Down), horizontal ? Arrow::Left : Arrow::Down,
              c.PressedPart() == UpDown::Part::Down, disabled, s);
}

void PaintTrackbar(const Trackbar& c, Painter& p, const PaintContext& ctx) {
  const int s = ctx.scale;
  const bool disabled = LooksDisabled(c);
  const Rect channel = c.ChannelRect();
  p.Fill(DrawEdge(p, channel, Edge::SunkenThin, s), Sys(SystemColor::Window));
  if (!c.HasStyle(style::TrackNoTicks)) {
    // At least 1, since the tick positions are divided by it and the minimum may equal the
    // maximum.
    const int span = std::max(1, c.Maximum() - c.Minimum());
    const Rect thumb = c.ThumbRect();
    for (int tick : c.Ticks()) {
      // The product is taken in 64 bits so that a large range can't overflow it. With a range of 0
      // to 10, tick 5 on a channel 200 wide at x = 8 lands at 108.
      const int x = channel.x + static_cast<int>(static_cast<long long>(tick - c.Minimum()) *
                                                 channel.width / span);
      // Ticks are 3 * s long, with a gap of s between them and the thumb on either side.
      const int y = c.TicksAbove() ? thumb.y - 4 * s : thumb.Bottom() + s;
      p.Fill({x, y, s, 3 * s}, Sys(SystemColor::WindowText));
    }
  }
  const Rect thumb = c.ThumbRect();
  // The thumb comes after the channel and ticks, so it covers the channel where it stands.
  const Rect face = DrawEdge(p, thumb, Edge::Raised, s);
  p.Fill(face, Sys(SystemColor::Face));
  // Every second line of the face, s pixels thick, turns light; the lines between keep the face
  // colour.
  if (disabled) {
    // A disabled thumb shows the light checkerboard of an inactive control.
    for (int y = face.y; y < face.Bottom(); y += 2 * s)
      p.Fill({face.x, y, face.width, s}, Sys(SystemColor::Highlight3d));
  }
  if (ctx.focus == &c) DrawFocus(p, c.ClientRect());
}

}  // namespace csu::ui::render
