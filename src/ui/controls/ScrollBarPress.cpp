#include "ui/controls/ScrollBarPress.h"

namespace csu::ui {

int ScrollBarPress::Press(WindowHandle owner, const ScrollBarGeometry& bar, Point p, int page) {
  part_ = bar.PartAt(p);
  holdPoint_ = p;
  if (part_ == ScrollBarPart::Thumb) {
    dragOffset_ = p.y - bar.thumb.y;
  } else if (part_ != ScrollBarPart::None) {
    repeat_.Start(owner);
  }
  return ScrollStep(part_, page);
}

std::optional<int> ScrollBarPress::Move(const ScrollBarGeometry& bar, Point p, int visible,
                                        int total) {
  holdPoint_ = p;
  if (part_ != ScrollBarPart::Thumb) return std::nullopt;
  return bar.FirstForThumbTop(p.y - dragOffset_, visible, total);
}

std::optional<int> ScrollBarPress::Tick(WindowHandle owner, WParam timerId,
                                        const ScrollBarGeometry& bar, int page) {
  if (!repeat_.IsTick(owner, timerId)) return std::nullopt;
  return bar.PartAt(holdPoint_) == part_ ? ScrollStep(part_, page) : 0;
}

bool ScrollBarPress::Release(WindowHandle owner) {
  repeat_.Stop(owner);
  const bool held = part_ != ScrollBarPart::None;
  part_ = ScrollBarPart::None;
  return held;
}

}  // namespace csu::ui
