#pragma once

#include <optional>

#include "ui/controls/HoldRepeat.h"
#include "ui/controls/ScrollBarGeometry.h"
#include "ui/core/Types.h"

namespace csu::ui {

// The mouse held on a scroll bar, vertical or horizontal: which part it
// holds, the thumb drag, and the repeat of a held arrow or track
// (HoldRepeat). The control passes in its bar as it stands and scrolls by
// what comes back, so list boxes, drop-down lists and edits behave alike.
// Steps are in the control's unit: `line` for an arrow, `page` for the track.
class ScrollBarPress {
 public:
  // A press at p on bar: the step to scroll at once (`line` for an arrow,
  // `page` for the track, 0 for the thumb or no part).
  int Press(WindowHandle owner, const ScrollBarGeometry& bar, Point p, int page, int line = 1);
  // The mouse moved to p: while the thumb is held, the first position it asks for.
  std::optional<int> Move(const ScrollBarGeometry& bar, Point p, int visible, int total);
  // For msg::Timer: empty when it is not this press's tick; otherwise the step
  // to scroll now, 0 while the pointer is off the part held (a held track
  // stops when the thumb reaches the pointer).
  std::optional<int> Tick(WindowHandle owner, WParam timerId, const ScrollBarGeometry& bar,
                          int page, int line = 1);
  // Ends the press; false when nothing was held.
  bool Release(WindowHandle owner);
  ScrollBarPart Part() const { return part_; }
  // Whether the bar held is a horizontal one (for a control with both).
  bool IsHorizontal() const { return horizontal_; }

 private:
  ScrollBarPart part_ = ScrollBarPart::None;
  bool horizontal_ = false;
  int dragOffset_ = 0;  // from the thumb's leading edge to the mouse while dragging
  Point holdPoint_;     // where the mouse is while the press lasts
  HoldRepeat repeat_;
};

}  // namespace csu::ui
