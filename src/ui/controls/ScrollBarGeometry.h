#pragma once

#include <algorithm>

#include "ui/core/Types.h"

namespace csu::ui {

// The parts of a vertical scroll bar, shared by the controls that hit-test it
// and the painter that draws it, so that both agree to the pixel.
enum class ScrollBarPart { None, UpArrow, DownArrow, PageUp, PageDown, Thumb };

// How far a press on `part` scrolls: an item for the arrows, `page` items
// for the track, nothing for the thumb.
inline int ScrollStep(ScrollBarPart part, int page) {
  switch (part) {
    case ScrollBarPart::UpArrow:
      return -1;
    case ScrollBarPart::DownArrow:
      return 1;
    case ScrollBarPart::PageUp:
      return -page;
    case ScrollBarPart::PageDown:
      return page;
    default:
      return 0;
  }
}

struct ScrollBarGeometry {
  // Width of a vertical scroll bar at scale 1.
  static constexpr int kWidth = 16;

  Rect upArrow;
  Rect downArrow;
  Rect track;
  Rect thumb;  // empty when nothing can scroll, the bar is disabled or the track is too short

  // The bar in r showing `visible` of `total` items from `first` on.
  static ScrollBarGeometry Vertical(const Rect& r, int first, int visible, int total, bool enabled,
                                    int scale) {
    ScrollBarGeometry g;
    if (r.IsEmpty()) return g;
    const int button = std::min(r.width, r.height / 2);
    g.upArrow = {r.x, r.y, r.width, button};
    g.downArrow = {r.x, r.Bottom() - button, r.width, button};
    g.track = {r.x, r.y + button, r.width, std::max(0, r.height - 2 * button)};
    const int minThumb = 8 * scale;
    if (!enabled || total <= visible || g.track.height < minThumb) return g;
    const int thumbHeight = std::max(minThumb, g.track.height * visible / std::max(1, total));
    const int range = total - visible;
    const int top =
        g.track.y + (g.track.height - thumbHeight) * std::clamp(first, 0, range) / range;
    g.thumb = {r.x, top, r.width, thumbHeight};
    return g;
  }

  ScrollBarPart PartAt(Point p) const {
    if (upArrow.Contains(p)) return ScrollBarPart::UpArrow;
    if (downArrow.Contains(p)) return ScrollBarPart::DownArrow;
    if (!track.Contains(p) || thumb.IsEmpty()) return ScrollBarPart::None;
    if (thumb.Contains(p)) return ScrollBarPart::Thumb;
    return p.y < thumb.y ? ScrollBarPart::PageUp : ScrollBarPart::PageDown;
  }

  // The first visible item when the thumb's top edge is dragged to thumbTop
  // (nearest position, clamped to the track).
  int FirstForThumbTop(int thumbTop, int visible, int total) const {
    const int room = track.height - thumb.height;
    const int range = total - visible;
    if (thumb.IsEmpty() || room <= 0 || range <= 0) return 0;
    const int offset = std::clamp(thumbTop - track.y, 0, room);
    return (offset * range + room / 2) / room;
  }
};

}  // namespace csu::ui
