#pragma once

#include <algorithm>

#include "ui/core/Types.h"

namespace csu::ui {

// The parts of a scroll bar, shared by the controls that hit-test it and the
// painter that draws it, so that both agree to the pixel. "Back" is up on a
// vertical bar and left on a horizontal one.
enum class ScrollBarPart { None, BackArrow, ForwardArrow, PageBack, PageForward, Thumb };

// How far a press on `part` scrolls: `line` for the arrows, `page` for the
// track, nothing for the thumb.
inline int ScrollStep(ScrollBarPart part, int page, int line = 1) {
  switch (part) {
    case ScrollBarPart::BackArrow:
      return -line;
    case ScrollBarPart::ForwardArrow:
      return line;
    case ScrollBarPart::PageBack:
      return -page;
    case ScrollBarPart::PageForward:
      return page;
    default:
      return 0;
  }
}

// Where the parts of a vertical or horizontal scroll bar lie. Positions are
// in whatever unit the control scrolls by (items, lines, pixels).
struct ScrollBarGeometry {
  // Breadth of a scroll bar at scale 1: the width of a vertical one, the
  // height of a horizontal one.
  static constexpr int kWidth = 16;

  bool horizontal = false;
  Rect backArrow;     // top or left
  Rect forwardArrow;  // bottom or right
  Rect track;
  Rect thumb;  // empty when nothing can scroll, the bar is disabled or the track is too short
  // There is more than fits and the bar is enabled. A bar that cannot scroll
  // shows its arrows greyed, and they do nothing.
  bool scrolls = false;

  // The bar in r showing `visible` of `total` from `first` on.
  static ScrollBarGeometry Vertical(const Rect& r, int first, int visible, int total, bool enabled,
                                    int scale) {
    return Make(r, false, first, visible, total, enabled, scale);
  }
  static ScrollBarGeometry Horizontal(const Rect& r, int first, int visible, int total,
                                      bool enabled, int scale) {
    return Make(r, true, first, visible, total, enabled, scale);
  }

  // A point's coordinate along the bar.
  int Along(Point p) const { return horizontal ? p.x : p.y; }
  int ThumbStart() const { return horizontal ? thumb.x : thumb.y; }

  ScrollBarPart PartAt(Point p) const {
    if (!scrolls) return ScrollBarPart::None;
    if (backArrow.Contains(p)) return ScrollBarPart::BackArrow;
    if (forwardArrow.Contains(p)) return ScrollBarPart::ForwardArrow;
    if (!track.Contains(p) || thumb.IsEmpty()) return ScrollBarPart::None;
    if (thumb.Contains(p)) return ScrollBarPart::Thumb;
    return Along(p) < ThumbStart() ? ScrollBarPart::PageBack : ScrollBarPart::PageForward;
  }

  // The first visible position when the thumb's leading edge is dragged to
  // thumbStart (nearest position, clamped to the track).
  int FirstForThumbStart(int thumbStart, int visible, int total) const {
    const int trackStart = horizontal ? track.x : track.y;
    const int room = horizontal ? track.width - thumb.width : track.height - thumb.height;
    const int range = total - visible;
    if (thumb.IsEmpty() || room <= 0 || range <= 0) return 0;
    const long long offset = std::clamp(thumbStart - trackStart, 0, room);
    return static_cast<int>((offset * range + room / 2) / room);
  }

 private:
  static ScrollBarGeometry Make(const Rect& r, bool horizontal, int first, int visible, int total,
                                bool enabled, int scale) {
    ScrollBarGeometry g;
    g.horizontal = horizontal;
    if (r.IsEmpty()) return g;
    const int start = horizontal ? r.x : r.y;
    const int length = horizontal ? r.width : r.height;
    const int breadth = horizontal ? r.height : r.width;
    // A stretch [from, from + size) along the bar, across its whole breadth.
    auto span = [&](int from, int size) {
      return horizontal ? Rect{from, r.y, size, r.height} : Rect{r.x, from, r.width, size};
    };
    const int button = std::min(breadth, length / 2);
    const int trackLength = std::max(0, length - 2 * button);
    g.backArrow = span(start, button);
    g.forwardArrow = span(start + length - button, button);
    g.track = span(start + button, trackLength);
    g.scrolls = enabled && total > visible;
    const int minThumb = 8 * scale;
    if (!enabled || total <= visible || trackLength < minThumb) return g;
    const int thumbLength = std::max(
        minThumb,
        static_cast<int>(static_cast<long long>(trackLength) * visible / std::max(1, total)));
    const int range = total - visible;
    const int offset = static_cast<int>(static_cast<long long>(trackLength - thumbLength) *
                                        std::clamp(first, 0, range) / range);
    g.thumb = span(start + button + offset, thumbLength);
    return g;
  }
};

}  // namespace csu::ui
