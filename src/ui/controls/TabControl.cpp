#include "ui/controls/TabControl.h"

#include <algorithm>
#include <utility>

#include "ui/controls/ControlMetrics.h"
#include "ui/controls/ImageList.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

int TabControl::InsertItem(int index, std::string_view text, uintptr_t value, int image) {
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, Item{std::string(text), image, value});
  if (selection_ >= index) {
    ++selection_;
  } else if (selection_ == -1 && Count() == 1) {
    // The first item becomes the selected one.
    selection_ = 0;
  }
  layoutValid_ = false;
  Invalidate();
  ReportWindowChange(*this, WindowChange::Items, {.index = index, .count = 1});
  return index;
}

bool TabControl::RemoveItem(int index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
  layoutValid_ = false;
  Invalidate();
  ReportWindowChange(*this, WindowChange::Items, {.index = index, .count = -1});
  return true;
}

void TabControl::Clear() {
  const int removed = Count();
  items_.clear();
  selection_ = -1;
  layoutValid_ = false;
  Invalidate();
  if (removed > 0) ReportWindowChange(*this, WindowChange::Items, {.index = 0, .count = -removed});
}

// The pointer leads into items_, so inserting or removing tabs can invalidate it.
const TabControl::Item* TabControl::ItemAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &items_[static_cast<std::size_t>(index)];
}

bool TabControl::SetItemPage(int index, WindowHandle page) {
  if (!ItemAt(index)) return false;
  items_[static_cast<std::size_t>(index)].page = page;
  return true;
}

bool TabControl::SetSelection(int index) {
  if (index < -1 || index >= Count()) return false;
  const int before = std::exchange(selection_, index);
  if (before != index) ReportWindowChange(*this, WindowChange::Selection, {.index = before});
  layoutValid_ = false;
  Invalidate();
  return true;
}

bool TabControl::SelectByUser(int index) {
  if (index < 0 || index >= Count() || index == selection_) return false;
  NotifyEvent e;
  e.position = selection_;
  if (NotifyParent(Notification::SelectionChanging, e) != 0) return false;
  if (!IsWindow(Handle()) || index >= Count()) return false;
  const int before = std::exchange(selection_, index);
  layoutValid_ = false;
  Invalidate();
  ReportWindowChange(*this, WindowChange::Selection, {.index = before});
  e.position = index;
  NotifyParent(Notification::SelectionChanged, e);
  return true;
}

void TabControl::SetImageList(const ImageList* images) {
  images_ = images;
  layoutValid_ = false;
  Invalidate();
}

void TabControl::Layout() const {
  if (layoutValid_) return;
  const int margin = ScaledPixels(2);
  const int padding = ScaledPixels(6);
  const int height = TextLineHeight() + ScaledPixels(6);
  const int limit = Bounds().width - margin;
  rects_.clear();
  std::vector<int> rowOf;
  int x = margin;
  int row = 0;
  for (const Item& item : items_) {
    int w = MeasureText(item.text) + 2 * padding;
    if (images_ && item.image >= 0) w += images_->ImageSize().width + ScaledPixels(3);
    // The test x > margin leaves a tab wider than the control on the row it starts, so no row
    // stays empty.
    if (HasStyle(style::TabMultiLine) && x > margin && x + w > limit) {
      ++row;
      x = margin;
    }
    rects_.push_back({x, 0, w, height});
    rowOf.push_back(row);
    x += w;
  }
  rows_ = row + 1;
  // Rows run from the top down in item order, except that the selected item's
  // row always sits next to the page area: the rows rotate, keeping their
  // cyclic order, so that the rows after it come first from the top.
  const int selectedRow = selection_ >= 0 && selection_ < Count()
                              ? rowOf[static_cast<std::size_t>(selection_)]
                              : rows_ - 1;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    // With 3 rows and the selection on row 0, row 1 gives (1 - 0 - 1 + 6) % 3 = 0, row 2 gives 1
    // and row 0 gives 2, the bottom. Adding 2 * rows_ keeps the dividend positive. Without a
    // selection the last row stands in, which leaves the rows in item order.
    const int shown = (rowOf[i] - selectedRow - 1 + 2 * rows_) % rows_;
    rects_[i].y = margin + shown * height;
  }
  layoutValid_ = true;
}

int TabControl::RowCount() const {
  Layout();
  return rows_;
}

Rect TabControl::ItemRect(int index) const {
  Layout();
  if (index < 0 || index >= Count()) return {};
  return rects_[static_cast<std::size_t>(index)];
}

int TabControl::ItemIndexAt(Point p) const {
  Layout();
  for (int i = 0; i < Count(); ++i) {
    if (rects_[static_cast<std::size_t>(i)].Contains(p)) return i;
  }
  return -1;
}

Rect TabControl::DisplayArea() const {
  Layout();
  // Must use the same margin and row height as Layout, or pages would overlap the tabs or leave a
  // gap.
  int top = ScaledPixels(2) + rows_ * (TextLineHeight() + ScaledPixels(6));
  int m = ScaledPixels(2);
  return {m, top + m, std::max(0, Bounds().width - 2 * m),
          std::max(0, Bounds().height - top - 2 * m)};
}

bool TabControl::WantsKey(Key key, Modifiers) const {
  return key == Key::Left || key == Key::Right;
}

LResult TabControl::HandleMessage(const Message& m) {
  switch (m.id) {
    case msg::MouseDown:
    case msg::DoubleClick: {
      int i = ItemIndexAt(UnpackPoint(m.lParam));
      if (i < 0 || MouseButtonOf(m.wParam) != MouseButton::Left) return 0;
      SetFocus(this);
      // The window that had the focus sent it back (its check failed): no tab change.
      if (FocusedWindow() != this) return 0;
      SelectByUser(i);
      return 0;
    }
    case msg::KeyDown: {
      Key k = static_cast<Key>(m.wParam);
      // The keys stop at the ends instead of wrapping round. With nothing selected, Right picks
      // the first tab, since -1 + 1 is 0.
      if (k == Key::Left && selection_ > 0) SelectByUser(selection_ - 1);
      if (k == Key::Right && selection_ + 1 < Count()) SelectByUser(selection_ + 1);
      return 0;
    }
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
