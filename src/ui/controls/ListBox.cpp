/*
 * Keeps a single-selection list's rows, selection and scroll position in step, and turns mouse and
 * key messages into choices. HandleMessage offers each message to the shared row scrolling first;
 * clicks and keys then become an index for ChooseByUser, which ignores invalid ones. Program
 * changes go through SetSelection, which reports a window change but sends the parent nothing.
 * Painting and hit testing both depend on top_, which SetTopIndex clamps.
 */
#include "ui/controls/ListBox.h"

#include <algorithm>
#include <utility>

#include "ui/controls/ControlMetrics.h"
#include "ui/controls/RowScrolling.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

int ListBox::InsertItem(int index, std::string_view text, uintptr_t data) {
  int at = items_.Insert(index, text, data);
  // Uses the index the item really got, since -1 means append. Inserting at 2 with 2 selected
  // moves the selection to 3, so the same item stays selected; -1 stays -1 because at is never
  // negative.
  if (selection_ >= at) ++selection_;
  Invalidate();
  ReportWindowChange(*this, WindowChange::Items, {.index = at, .count = 1});
  return at;
}

bool ListBox::RemoveItem(int index) {
  if (!items_.Remove(index)) return false;
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
  ReportWindowChange(*this, WindowChange::Items, {.index = index, .count = -1});
  // Fewer items can lower the last allowed top: with 4 visible rows, going from 10 items to 9
  // pulls top_ from 6 to 5.
  SetTopIndex(top_);
  Invalidate();
  return true;
}

void ListBox::Clear() {
  const int removed = items_.Count();
  items_.Clear();
  selection_ = -1;
  if (removed > 0) ReportWindowChange(*this, WindowChange::Items, {.index = 0, .count = -removed});
  top_ = 0;
  Invalidate();
}

// -1 clears the selection; any other invalid index changes nothing and returns false.
bool ListBox::SetSelection(int index) {
  if (index != -1 && !items_.IsValid(index)) return false;
  if (const int before = std::exchange(selection_, index); before != index)
    ReportWindowChange(*this, WindowChange::Selection, {.index = before});
  if (index >= 0) EnsureVisible(index);
  Invalidate();
  return true;
}

int ListBox::ItemHeight() const {
  return TextLineHeight();
}

int ListBox::VisibleCount() const {
  // The 4 scaled pixels are the margins above and below the rows. Partly fitting rows are not
  // counted, yet the result is at least 1, so paging always moves.
  return std::max(1, (Bounds().height - ScaledPixels(4)) / std::max(1, ItemHeight()));
}

void ListBox::SetTopIndex(int index) {
  // The last page stays full: 10 items with 4 visible give a maximum of 6. A list that fits stays
  // at 0.
  int maxTop = std::max(0, Count() - VisibleCount());
  int next = std::clamp(index, 0, maxTop);
  if (next == top_) return;
  top_ = next;
  Invalidate();
}

void ListBox::EnsureVisible(int index) {
  EnsureRowVisible(*this, index);
}

int ListBox::Border() const {
  return HasStyle(style::Border) ? ScaledPixels(2) : 0;
}

bool ListBox::HasVerticalScrollBar() const {
  return HasStyle(style::VerticalScroll) || Count() > VisibleCount();
}

Rect ListBox::VerticalScrollBarRect() const {
  if (!HasVerticalScrollBar()) return {};
  const int b = Border();
  const int w =
      std::min(ScaledPixels(ScrollBarGeometry::kWidth), std::max(0, Bounds().width - 2 * b));
  return {Bounds().width - b - w, b, w, std::max(0, Bounds().height - 2 * b)};
}

ScrollBarGeometry ListBox::ScrollBar() const {
  return ScrollBarGeometry::Vertical(VerticalScrollBarRect(), top_, VisibleCount(), Count(),
                                     IsEnabledInTree(), ScaledPixels(1));
}

Rect ListBox::ItemRect(int index) const {
  const int b = ScaledPixels(2);
  const Rect bar = VerticalScrollBarRect();
  const int right = bar.IsEmpty() ? Bounds().width - b : bar.x;
  // Rows above top_ get a negative offset: index 1 with top_ 3 lies two row heights above the
  // margin.
  return {b, b + (index - top_) * ItemHeight(), std::max(0, right - b), ItemHeight()};
}

int ListBox::ItemAt(Point p) const {
  int b = ScaledPixels(2);
  if (p.x < 0 || p.x >= Bounds().width || p.y < b) return -1;
  if (HasVerticalScrollBar() && p.x >= VerticalScrollBarRect().x) return -1;
  int i = top_ + (p.y - b) / std::max(1, ItemHeight());
  // A row cut off at the bottom edge is not hit, matching VisibleCount.
  return items_.IsValid(i) && i < top_ + VisibleCount() ? i : -1;
}

// A press on the scroll bar: arrows step an item, the track a page, the thumb
// starts a drag. The mouse is held until it is released; a held arrow or
// track repeats its step. False when p misses the bar.
bool ListBox::PressScrollBar(Point p) {
  return PressRowScrollBar(*this, press_, p);
}

void ListBox::ChooseByUser(int index) {
  if (!items_.IsValid(index)) return;
  // Scrolls before the equality test, so choosing the already selected item again still brings it
  // into view, without a notification.
  EnsureVisible(index);
  if (index == selection_) return;
  const int before = std::exchange(selection_, index);
  Invalidate();
  ReportWindowChange(*this, WindowChange::Selection, {.index = before});
  if (HasStyle(style::ListNotify)) NotifyParent(Notification::SelectionChanged);
}

void ListBox::OpenByUser(int index) {
  if (!items_.IsValid(index)) return;
  // Choosing first means a parent hears SelectionChanged, if the selection changed, before
  // DoubleClicked.
  ChooseByUser(index);
  if (HasStyle(style::ListNotify)) NotifyParent(Notification::DoubleClicked);
}

bool ListBox::WantsKey(Key key, Modifiers) const {
  switch (key) {
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
    case Key::PageUp:
    case Key::PageDown:
      return true;
    default:
      return false;
  }
}

LResult ListBox::HandleMessage(const Message& m) {
  if (auto done = HandleRowScrolling(*this, press_, m, Count())) return *done;
  switch (m.id) {
    case msg::MouseDown: {
      Point p = UnpackPoint(m.lParam);
      if (PressScrollBar(p)) return 0;
      SetFocus(this);
      // A click on blank space yields -1, which ChooseByUser ignores, so the selection stays.
      ChooseByUser(ItemAt(p));
      return 0;
    }
    case msg::DoubleClick: {
      // A quick second click on the scroll bar scrolls again.
      Point p = UnpackPoint(m.lParam);
      if (PressScrollBar(p)) return 0;
      SetFocus(this);
      OpenByUser(ItemAt(p));
      return 0;
    }
    case msg::KeyDown: {
      int sel = selection_;
      switch (static_cast<Key>(m.wParam)) {
        case Key::Up:
          ChooseByUser(sel <= 0 ? 0 : sel - 1);
          break;
        case Key::Down:
          ChooseByUser(sel < 0 ? 0 : std::min(sel + 1, Count() - 1));
          break;
        case Key::Home:
          ChooseByUser(0);
          break;
        case Key::End:
          ChooseByUser(Count() - 1);
          break;
        case Key::PageUp:
          ChooseByUser(std::max(0, sel - VisibleCount()));
          break;
        case Key::PageDown:
          // With nothing selected, paging counts from row 0. In an empty list this gives -1, which
          // is ignored.
          ChooseByUser(std::min(Count() - 1, std::max(0, sel) + VisibleCount()));
          break;
        default:
          break;
      }
      return 0;
    }
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
