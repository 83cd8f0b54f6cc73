#include "ui/controls/ListBox.h"

#include <algorithm>

#include "ui/controls/ControlMetrics.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

int ListBox::InsertItem(int index, std::string_view text, std::uintptr_t data) {
  int at = items_.Insert(index, text, data);
  if (selection_ >= at) ++selection_;
  Invalidate();
  return at;
}

bool ListBox::RemoveItem(int index) {
  if (!items_.Remove(index)) return false;
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
  SetTopIndex(top_);
  Invalidate();
  return true;
}

void ListBox::Clear() {
  items_.Clear();
  selection_ = -1;
  top_ = 0;
  Invalidate();
}

bool ListBox::SetSelection(int index) {
  if (index != -1 && !items_.IsValid(index)) return false;
  selection_ = index;
  if (index >= 0) EnsureVisible(index);
  Invalidate();
  return true;
}

int ListBox::ItemHeight() const { return TextLineHeight(); }

int ListBox::VisibleCount() const {
  return std::max(1, (Bounds().height - ScaledPixels(4)) / std::max(1, ItemHeight()));
}

void ListBox::SetTopIndex(int index) {
  int maxTop = std::max(0, Count() - VisibleCount());
  int next = std::clamp(index, 0, maxTop);
  if (next == top_) return;
  top_ = next;
  Invalidate();
}

void ListBox::EnsureVisible(int index) {
  if (index < top_) {
    SetTopIndex(index);
  } else if (index >= top_ + VisibleCount()) {
    SetTopIndex(index - VisibleCount() + 1);
  }
}

Rect ListBox::ItemRect(int index) const {
  int b = ScaledPixels(2);
  return {b, b + (index - top_) * ItemHeight(), Bounds().width - 2 * b, ItemHeight()};
}

int ListBox::ItemAt(Point p) const {
  int b = ScaledPixels(2);
  if (p.x < 0 || p.x >= Bounds().width || p.y < b) return -1;
  int i = top_ + (p.y - b) / std::max(1, ItemHeight());
  return items_.IsValid(i) && i < top_ + VisibleCount() ? i : -1;
}

void ListBox::ChooseByUser(int index) {
  if (!items_.IsValid(index)) return;
  EnsureVisible(index);
  if (index == selection_) return;
  selection_ = index;
  Invalidate();
  if (HasStyle(style::ListNotify)) NotifyParent(Notification::SelectionChanged);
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
  switch (m.id) {
    case msg::MouseDown: {
      SetFocus(this);
      ChooseByUser(ItemAt(UnpackPoint(m.lParam)));
      return 0;
    }
    case msg::DoubleClick: {
      SetFocus(this);
      int i = ItemAt(UnpackPoint(m.lParam));
      ChooseByUser(i);
      if (i >= 0 && HasStyle(style::ListNotify)) NotifyParent(Notification::DoubleClicked);
      return 0;
    }
    case msg::Wheel:
      SetTopIndex(top_ - 3 * static_cast<int>(static_cast<LParam>(m.wParam)));
      return 1;
    case msg::KeyDown: {
      int sel = selection_;
      switch (static_cast<Key>(m.wParam)) {
        case Key::Up: ChooseByUser(sel <= 0 ? 0 : sel - 1); break;
        case Key::Down: ChooseByUser(sel < 0 ? 0 : std::min(sel + 1, Count() - 1)); break;
        case Key::Home: ChooseByUser(0); break;
        case Key::End: ChooseByUser(Count() - 1); break;
        case Key::PageUp: ChooseByUser(std::max(0, sel - VisibleCount())); break;
        case Key::PageDown: ChooseByUser(std::min(Count() - 1, std::max(0, sel) + VisibleCount())); break;
        default: break;
      }
      return 0;
    }
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
