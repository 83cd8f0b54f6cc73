#pragma once

#include <optional>

#include "ui/controls/HoldRepeat.h"
#include "ui/controls/ScrollBarGeometry.h"
#include "ui/core/Types.h"

namespace csu::ui {

// The mouse held on a vertical scroll bar: which part it holds, the thumb
// drag, and the repeat of a held arrow or track (HoldRepeat). The control
// passes in its bar as it stands and scrolls by what comes back, so list
// boxes, drop-down lists and edits behave alike.
class ScrollBarPress {
 public:
  // A press at p on bar: the step to scroll at once (an item for an arrow,
  // `page` for the track, 0 for the thumb or no part).
  int Press(WindowHandle owner, const ScrollBarGeometry& bar, Point p, int page);
  // The mouse moved to p: while the thumb is held, the first item it asks for.
  std::optional<int> Move(const ScrollBarGeometry& bar, Point p, int visible, int total);
  // For msg::Timer: empty when it is not this press's tick; otherwise the step
  // to scroll now, 0 while the pointer is off the part held (a held track
  // stops when the thumb reaches the pointer).
  std::optional<int> Tick(WindowHandle owner, WParam timerId, const ScrollBarGeometry& bar,
                          int page);
  // Ends the press; false when nothing was held.
  bool Release(WindowHandle owner);
  ScrollBarPart Part() const { return part_; }

 private:
  ScrollBarPart part_ = ScrollBarPart::None;
  int dragOffset_ = 0;  // from the thumb's top edge to the mouse while dragging
  Point holdPoint_;     // where the mouse is while the press lasts
  HoldRepeat repeat_;
};

}  // namespace csu::ui
