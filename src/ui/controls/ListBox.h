#pragma once

#include <cstdint>
#include <string_view>

#include "ui/controls/ListItems.h"
#include "ui/controls/ScrollBarGeometry.h"
#include "ui/controls/ScrollBarPress.h"
#include "ui/core/Window.h"

namespace csu::ui {

namespace style {
// Notify the parent of selection changes and double-clicks.
inline constexpr uint32_t ListNotify = 1u << 0;
}  // namespace style

// A single-selection list. The user's choice notifies SelectionChanged and a
// double-click on an item DoubleClicked (with style::ListNotify); the program's
// SetSelection does not notify. When the items do not fit (or with
// style::VerticalScroll) a scroll bar runs along the right edge: its arrows
// scroll one item, the track a page, and the thumb can be dragged. Scrolling
// never changes the selection.
class ListBox : public Window {
 public:
  int AddItem(std::string_view text, uintptr_t data = 0) { return InsertItem(-1, text, data); }
  int InsertItem(int index, std::string_view text, uintptr_t data = 0);
  bool RemoveItem(int index);
  void Clear();
  int Count() const { return items_.Count(); }
  const std::string& ItemText(int index) const { return items_.Text(index); }
  uintptr_t ItemData(int index) const { return items_.Data(index); }
  const ListItems& Items() const { return items_; }

  int Selection() const { return selection_; }
  bool SetSelection(int index);

  // Chooses as the user's click or keys do (SelectionChanged with style::ListNotify);
  // OpenByUser as a double-click does (then DoubleClicked with style::ListNotify).
  void ChooseByUser(int index);
  void OpenByUser(int index);

  int TopIndex() const { return top_; }
  void SetTopIndex(int index);
  void EnsureVisible(int index);
  int ItemHeight() const;
  int VisibleCount() const;
  // Rectangle of item i in the control's coordinates (may lie outside when
  // scrolled away); it stops short of the scroll bar.
  Rect ItemRect(int index) const;
  // The item under p, -1 for none (the scroll bar holds none).
  int ItemAt(Point p) const;

  bool HasVerticalScrollBar() const;
  // The scroll bar inside the border; empty without one.
  Rect VerticalScrollBarRect() const;
  ScrollBarGeometry ScrollBar() const;
  // The part of the scroll bar held down by the mouse.
  ScrollBarPart PressedScrollBarPart() const { return press_.Part(); }

  bool AcceptsFocus() const override { return true; }
  bool WantsKey(Key key, Modifiers mods) const override;
  std::string_view ClassName() const override { return "ListBox"; }

 protected:
  LResult HandleMessage(const Message& m) override;
  void OnBoundsChanged() override { SetTopIndex(top_); }

 private:
  bool PressScrollBar(Point p);
  int Border() const;
  ListItems items_;
  int selection_ = -1;
  int top_ = 0;
  ScrollBarPress press_;
};

}  // namespace csu::ui
