#pragma once

#include <cstdint>
#include <string_view>

#include "ui/controls/ListItems.h"
#include "ui/controls/ScrollBarGeometry.h"
#include "ui/controls/ScrollBarPress.h"
#include "ui/core/Window.h"

namespace csu::ui {

// A drop-down list: a closed box showing the selected item, and while dropped a
// list below it (the control holds the mouse capture then). The user's choice
// (click in the list, arrow keys) notifies SelectionChanged; the program's
// SetSelection does not. The open list shows at most SetMaxDropItems() items;
// when there are more, it scrolls, with a scroll bar along its right edge
// (arrows, track and thumb as in a list box) and with the wheel.
class ComboBox : public Window {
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
  // -1 clears the selection. False for an index out of range (selection unchanged).
  bool SetSelection(int index);

  // Chooses as the user's click in the list or keys do: SelectionChanged follows a change.
  void ChooseByUser(int index);

  bool IsDropped() const { return dropped_; }
  // Opening scrolls the list so that the selected item shows.
  void ShowDropDown(bool show);
  // Rectangle of item i in the dropped list, in this control's coordinates
  // (outside the list when scrolled away; it stops short of the scroll bar).
  Rect DropItemRect(int index) const;
  int ItemHeight() const;
  int HotItem() const { return hot_; }

  // How many items the open list shows at most (at least 1; 10 unless set).
  void SetMaxDropItems(int count);
  // Rows of the open list: the items, up to SetMaxDropItems()'s count (1 when empty).
  int DropVisibleCount() const;
  int DropTopIndex() const { return dropTop_; }
  void SetDropTopIndex(int index);
  void EnsureDropItemVisible(int index);
  // The open list below the box: the rows and a one-line frame.
  Size DropListSize() const;
  bool HasDropScrollBar() const { return Count() > DropVisibleCount(); }
  // The open list's scroll bar inside its frame, in this control's coordinates; empty without one.
  Rect DropScrollBarRect() const;
  ScrollBarGeometry DropScrollBar() const;
  ScrollBarPart PressedScrollBarPart() const { return press_.Part(); }

  // The open list is the control's popup: below the box, as wide as it.
  Rect PopupArea() const override;

  bool AcceptsFocus() const override { return true; }
  bool WantsKey(Key key, Modifiers mods) const override;
  std::string_view ClassName() const override { return "ComboBox"; }

 protected:
  LResult HandleMessage(const Message& m) override;

 private:
  int DropItemAt(Point p) const;
  bool PressScrollBar(Point p);
  ListItems items_;
  int selection_ = -1;
  bool dropped_ = false;
  int hot_ = -1;
  int maxDrop_ = 10;
  int dropTop_ = 0;
  ScrollBarPress press_;
};

}  // namespace csu::ui
