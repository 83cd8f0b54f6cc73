/*
 * Runs a drop-down list as one window: the box takes the input, and the open list is a popup area
 * hanging below its bottom edge. Points therefore stay in the box's coordinates, where y at or
 * past the box height means the list. Mouse, key and wheel messages end in ChooseByUser,
 * ShowDropDown or SetDropTopIndex, which keep the selection, open state and first shown row.
 * Geometry is computed afresh from the item count, that first row and the row limit, so changes to
 * items or limit must clamp the first row again.
 */
#include "ui/controls/ComboBox.h"

#include <algorithm>
#include <utility>

#include "ui/controls/ControlMetrics.h"
#include "ui/core/Popup.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

int ComboBox::InsertItem(int index, std::string_view text, uintptr_t data) {
  int at = items_.Insert(index, text, data);
  // An insertion at or before the selected item pushes it down, so the index follows: with 2
  // selected, inserting at 1 or 2 makes it 3. With nothing selected, -1 stays below any valid
  // position.
  if (selection_ >= at) ++selection_;
  Invalidate();
  ReportWindowChange(*this, WindowChange::Items, {.index = at, .count = 1});
  return at;
}

bool ComboBox::RemoveItem(int index) {
  if (!items_.Remove(index)) return false;
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
  ReportWindowChange(*this, WindowChange::Items, {.index = index, .count = -1});
  if (hot_ >= Count()) hot_ = -1;
  // Passing the current value clamps it to the shorter list: with 12 items, 10 rows and top 2,
  // removing one item leaves 1 as the greatest top.
  SetDropTopIndex(dropTop_);
  Invalidate();
  return true;
}

void ComboBox::Clear() {
  // Counted before the items go, because observers are told how many were removed.
  const int removed = items_.Count();
  items_.Clear();
  selection_ = -1;
  if (removed > 0) ReportWindowChange(*this, WindowChange::Items, {.index = 0, .count = -removed});
  hot_ = -1;
  dropTop_ = 0;
  Invalidate();
}

bool ComboBox::SetSelection(int index) {
  if (index != -1 && !items_.IsValid(index)) return false;
  // Observers hear only of a real change and get the previous index; the parent is not notified on
  // this path.
  if (const int before = std::exchange(selection_, index); before != index)
    ReportWindowChange(*this, WindowChange::Selection, {.index = before});
  Invalidate();
  return true;
}

int ComboBox::ItemHeight() const {
  return TextLineHeight() + ScaledPixels(2);
}

void ComboBox::SetMaxDropItems(int count) {
  maxDrop_ = std::max(1, count);
  // A larger limit can lower the greatest top: 15 items at top 5 with 10 rows must move to top 3
  // when 12 rows show.
  SetDropTopIndex(dropTop_);
  Invalidate();
}

int ComboBox::DropVisibleCount() const {
  return std::max(1, std::min(Count(), maxDrop_));
}

void ComboBox::SetDropTopIndex(int index) {
  // The inner max keeps the clamp's bounds in order: an empty list still counts one row, so the
  // difference would be -1.
  const int next = std::clamp(index, 0, std::max(0, Count() - DropVisibleCount()));
  if (next == dropTop_) return;
  dropTop_ = next;
  Invalidate();
}

void ComboBox::EnsureDropItemVisible(int index) {
  if (!items_.IsValid(index)) return;
  if (index < dropTop_) {
    SetDropTopIndex(index);
  } else if (index >= dropTop_ + DropVisibleCount()) {
    // Scrolls just far enough to make the item the last row: index 12 with 10 rows gives top 3,
    // showing 3 to 12.
    SetDropTopIndex(index - DropVisibleCount() + 1);
  }
}

Size ComboBox::DropListSize() const {
  return {Bounds().width, DropVisibleCount() * ItemHeight() + ScaledPixels(1)};
}

Rect ComboBox::DropScrollBarRect() const {
  if (!HasDropScrollBar()) return {};
  const int frame = ScaledPixels(1);
  const Size list = DropListSize();
  const int w =
      std::min(ScaledPixels(ScrollBarGeometry::kWidth), std::max(0, list.width - 2 * frame));
  return {list.width - frame - w, Bounds().height + frame, w, std::max(0, list.height - 2 * frame)};
}

ScrollBarGeometry ComboBox::DropScrollBar() const {
  return ScrollBarGeometry::Vertical(DropScrollBarRect(), dropTop_, DropVisibleCount(), Count(),
                                     true, ScaledPixels(1));
}

Rect ComboBox::DropItemRect(int index) const {
  const Rect bar = DropScrollBarRect();
  // Rows end where the scroll bar begins, the same edge DropItemAt tests, so painting and hit
  // testing must change together.
  const int width = bar.IsEmpty() ? Bounds().width : bar.x;
  return {0, Bounds().height + (index - dropTop_) * ItemHeight(), width, ItemHeight()};
}

// The item of the open list under p; -1 outside the shown rows and on the scroll bar.
int ComboBox::DropItemAt(Point p) const {
  const Rect bar = DropScrollBarRect();
  const int right = bar.IsEmpty() ? Bounds().width : bar.x;
  // Points above the list must be rejected before the division, which rounds toward zero and would
  // turn a few pixels above into row 0.
  if (p.x < 0 || p.x >= right || p.y < Bounds().height) return -1;
  const int row = (p.y - Bounds().height) / std::max(1, ItemHeight());
  const int i = dropTop_ + row;
  // The row check excludes the frame strip under the last row, where the computed index could
  // still be a valid item scrolled out of view.
  return row < DropVisibleCount() && items_.IsValid(i) ? i : -1;
}

void ComboBox::ShowDropDown(bool show) {
  if (show == dropped_) return;
  // Set before the popup and capture calls, so a CaptureLost arriving while the list closes finds
  // it already closed and does not close it twice.
  dropped_ = show;
  ReportWindowChange(*this, WindowChange::DropDown);
  hot_ = show ? selection_ : -1;
  press_.Release(Handle());
  if (show) {
    // Items may have changed since the last opening, so the old top is clamped first; the
    // selection is then brought into view, which does nothing for -1.
    SetDropTopIndex(dropTop_);
    EnsureDropItemVisible(selection_);
    SetCapture(this);
    OpenPopup(*this);
    NotifyParent(Notification::DropDown);
  } else {
    ClosePopup(*this);
    if (CaptureWindow() == this) ReleaseCapture();
    NotifyParent(Notification::CloseUp);
  }
  Invalidate();
}

Rect ComboBox::PopupArea() const {
  if (!dropped_) return {};
  const Size list = DropListSize();
  return {0, Bounds().height, list.width, list.height};
}

// A press on the open list's scroll bar (the control holds the capture while
// the list is open). False when p misses the bar.
bool ComboBox::PressScrollBar(Point p) {
  if (!DropScrollBarRect().Contains(p)) return false;
  SetDropTopIndex(dropTop_ + press_.Press(Handle(), DropScrollBar(), p, DropVisibleCount()));
  Invalidate();
  return true;
}

void ComboBox::ChooseByUser(int index) {
  // Ignoring invalid indexes lets the key handling pass one past the end, or -1 for End in an
  // empty list, without checks of its own.
  if (!items_.IsValid(index) || index == selection_) return;
  const int before = std::exchange(selection_, index);
  Invalidate();
  ReportWindowChange(*this, WindowChange::Selection, {.index = before});
  NotifyParent(Notification::SelectionChanged);
}

bool ComboBox::WantsKey(Key key, Modifiers) const {
  switch (key) {
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
    case Key::F4:
      return true;
    case Key::Enter:
    case Key::Escape:
      // Enter and Escape are claimed only while there is a list to close.
      return dropped_;
    default:
      return false;
  }
}

LResult ComboBox::HandleMessage(const Message& m) {
  switch (m.id) {
    case msg::MouseDown:
    case msg::DoubleClick: {
      Point p = UnpackPoint(m.lParam);
      // The press that opens the list chooses nothing: its release over the box lies above the
      // rows, so DropItemAt gives -1 and the list stays open.
      if (!dropped_) {
        SetFocus(this);
        ShowDropDown(true);
        return 0;
      }
      if (PressScrollBar(p)) return 0;
      const Size list = DropListSize();
      const bool inList = p.x >= 0 && p.x < list.width && p.y >= Bounds().height &&
                          p.y < Bounds().height + list.height;
      if (!inList) ShowDropDown(false);
      return 0;
    }
    case msg::MouseMove:
      if (dropped_) {
        Point p = UnpackPoint(m.lParam);
        if (auto first = press_.Move(DropScrollBar(), p, DropVisibleCount(), Count())) {
          SetDropTopIndex(*first);
          return 0;
        }
        // While a scroll bar part is held, moving over the rows must not change the highlight.
        if (press_.Part() != ScrollBarPart::None) return 0;
        const int i = p.y < Bounds().height ? -1 : DropItemAt(p);
        // Moving back over the box clears the highlight, but passing onto the scroll bar or beside
        // the rows keeps the last one.
        if (i != hot_ && (i >= 0 || p.y < Bounds().height)) {
          hot_ = i;
          Invalidate();
        }
      }
      return 0;
    case msg::MouseUp:
      if (dropped_) {
        // A release that ends a scroll bar press stops here, or it would also choose the item
        // under the pointer.
        if (press_.Release(Handle())) {
          Invalidate();
          return 0;
        }
        const int i = DropItemAt(UnpackPoint(m.lParam));
        if (i >= 0) {
          // Closing first means the parent gets CloseUp before SelectionChanged.
          ShowDropDown(false);
          ChooseByUser(i);
        }
      }
      return 0;
    case msg::Timer: {
      const auto step = press_.Tick(Handle(), m.wParam, DropScrollBar(), DropVisibleCount());
      // An empty step means the timer is not the scroll bar's, so the base class gets the message.
      if (!step) return Window::HandleMessage(m);
      if (dropped_) SetDropTopIndex(dropTop_ + *step);
      return 0;
    }
    case msg::Wheel:
      if (!dropped_) return 0;
      // The wheel value is signed, hence the cast: 1 moves the top from 5 to 2, and -1 moves it to
      // 8 if the list is long enough.
      SetDropTopIndex(dropTop_ - 3 * static_cast<int>(static_cast<LParam>(m.wParam)));
      return 1;
    case msg::CaptureLost:
      press_.Release(Handle());
      if (dropped_) {
        // The capture is already gone, so the list closes here without releasing it.
        dropped_ = false;
        ClosePopup(*this);
        ReportWindowChange(*this, WindowChange::DropDown);
        Invalidate();
      }
      return 0;
    case msg::PopupDismissed:
      // A click outside every window of ours closes the list as a click
      // outside it in the dialog does.
      ShowDropDown(false);
      return 0;
    case msg::KeyDown: {
      Key key = static_cast<Key>(m.wParam);
      int sel = selection_;
      // Alt with an arrow opens or closes the list, as F4 does.
      if (HasModifier(static_cast<Modifiers>(m.lParam), Modifiers::Alt) &&
          (key == Key::Up || key == Key::Down)) {
        ShowDropDown(!dropped_);
        return 0;
      }
      switch (key) {
        case Key::Up:
          // With nothing selected, Up and Down both choose the first item. These keys change the
          // selection even while the list is closed.
          ChooseByUser(sel <= 0 ? 0 : sel - 1);
          break;
        case Key::Down:
          ChooseByUser(sel < 0 ? 0 : sel + 1);
          break;
        case Key::Home:
          ChooseByUser(0);
          break;
        case Key::End:
          ChooseByUser(Count() - 1);
          break;
        case Key::F4:
          ShowDropDown(!dropped_);
          break;
        case Key::Enter:
        case Key::Escape:
          ShowDropDown(false);
          break;
        default:
          break;
      }
      if (dropped_) {
        // The open list follows the keyboard's choice.
        EnsureDropItemVisible(selection_);
        if (hot_ != selection_) {
          hot_ = selection_;
          Invalidate();
        }
      }
      return 0;
    }
    case msg::KillFocus:
      // The list must not outlive the focus; this does nothing when it is already closed.
      ShowDropDown(false);
      return Window::HandleMessage(m);
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
