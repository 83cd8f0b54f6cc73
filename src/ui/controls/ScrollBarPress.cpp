/*
 * Turns a mouse press on a scroll bar into scroll amounts for the control to apply. Press records
 * the part held, Move and Tick answer from that record, and Release clears it.
 */
#include "ui/controls/ScrollBarPress.h"

namespace csu::ui {

int ScrollBarPress::Press(WindowHandle owner, const ScrollBarGeometry& bar, Point p, int page,
                          int line) {
  part_ = bar.PartAt(p);
  horizontal_ = bar.horizontal;
  holdPoint_ = p;
  if (part_ == ScrollBarPart::Thumb) {
    // Remembering where the thumb was grabbed keeps it from jumping: pressed at 57 on a thumb
    // starting at 50, the offset is 7, so moving to 67 asks for a start of 60.
    dragOffset_ = bar.Along(p) - bar.ThumbStart();
  } else if (part_ != ScrollBarPart::None) {
    repeat_.Start(owner);
  }
  return ScrollStep(part_, page, line);
}

std::optional<int> ScrollBarPress::Move(const ScrollBarGeometry& bar, Point p, int visible,
                                        int total) {
  holdPoint_ = p;
  if (part_ != ScrollBarPart::Thumb) return std::nullopt;
  return bar.FirstForThumbStart(bar.Along(p) - dragOffset_, visible, total);
}

std::optional<int> ScrollBarPress::Tick(WindowHandle owner, WParam timerId,
                                        const ScrollBarGeometry& bar, int page, int line) {
  if (!repeat_.IsTick(owner, timerId)) return std::nullopt;
  return bar.PartAt(holdPoint_) == part_ ? ScrollStep(part_, page, line) : 0;
}

bool ScrollBarPress::Release(WindowHandle owner) {
  repeat_.Stop(owner);
  const bool held = part_ != ScrollBarPart::None;
  part_ = ScrollBarPart::None;
  return held;
}

}  // namespace csu::ui
