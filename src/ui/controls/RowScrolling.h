#pragma once

#include <optional>

#include "ui/controls/ScrollBarPress.h"
#include "ui/core/Message.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

// The vertical scroll bar of a list of rows (list boxes and list views):
// arrows step a row, the track a page, the thumb drags; the mouse is held
// until it is released and a held arrow or track repeats its step; the wheel
// scrolls three rows. The list gives its bar as it stands and scrolls
// through its own SetTopIndex, so every list behaves alike.

// Scrolls as little as shows the row: to put it on top when it lies above
// the rows shown, at the bottom when below them.
template <typename List>
void EnsureRowVisible(List& list, int row) {
  if (row < list.TopIndex()) {
    list.SetTopIndex(row);
  } else if (row >= list.TopIndex() + list.VisibleCount()) {
    list.SetTopIndex(row - list.VisibleCount() + 1);
  }
}

// A press at p: false when p misses the bar.
template <typename List>
bool PressRowScrollBar(List& list, ScrollBarPress& press, Point p) {
  if (!list.HasVerticalScrollBar() || !list.VerticalScrollBarRect().Contains(p)) return false;
  list.SetTopIndex(list.TopIndex() +
                   press.Press(list.Handle(), list.ScrollBar(), p, list.VisibleCount()));
  if (press.Part() != ScrollBarPart::None) {
    SetCapture(&list);
    list.Invalidate();
  }
  return true;
}

// The mouse's moves and release, the repeat's ticks, a lost capture and the
// wheel, for a list of `rows` rows; empty for any other message (and for a
// timer that is not the repeat's), which the list handles itself.
template <typename List>
std::optional<LResult> HandleRowScrolling(List& list, ScrollBarPress& press, const Message& m,
                                          int rows) {
  switch (m.id) {
    case msg::MouseMove:
      if (auto first =
              press.Move(list.ScrollBar(), UnpackPoint(m.lParam), list.VisibleCount(), rows)) {
        list.SetTopIndex(*first);
      }
      return 0;
    case msg::Timer: {
      const auto step = press.Tick(list.Handle(), m.wParam, list.ScrollBar(), list.VisibleCount());
      if (!step) return std::nullopt;
      list.SetTopIndex(list.TopIndex() + *step);
      return 0;
    }
    case msg::MouseUp:
      if (press.Release(list.Handle())) {
        list.Invalidate();
        if (CaptureWindow() == &list) ReleaseCapture();
      }
      return 0;
    case msg::CaptureLost:
      if (press.Release(list.Handle())) list.Invalidate();
      return 0;
    case msg::Wheel:
      list.SetTopIndex(list.TopIndex() - 3 * static_cast<int>(static_cast<LParam>(m.wParam)));
      return 1;
    default:
      return std::nullopt;
  }
}

}  // namespace csu::ui
