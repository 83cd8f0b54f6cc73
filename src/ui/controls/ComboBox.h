#pragma once

#include <cstdint>
#include <string_view>

#include "ui/controls/ListItems.h"
#include "ui/core/Window.h"

namespace csu::ui {

// A drop-down list: a closed box showing the selected item, and while dropped a
// list below it (the control holds the mouse capture then). The user's choice
// (click in the list, arrow keys) notifies SelectionChanged; the program's
// SetSelection does not.
class ComboBox : public Window {
 public:
  int AddItem(std::string_view text, std::uintptr_t data = 0) { return InsertItem(-1, text, data); }
  int InsertItem(int index, std::string_view text, std::uintptr_t data = 0);
  bool RemoveItem(int index);
  void Clear();
  int Count() const { return items_.Count(); }
  const std::string& ItemText(int index) const { return items_.Text(index); }
  std::uintptr_t ItemData(int index) const { return items_.Data(index); }
  bool SetItemData(int index, std::uintptr_t data) { return items_.SetData(index, data); }
  int FindItem(std::string_view text) const { return items_.Find(text); }
  const ListItems& Items() const { return items_; }

  int Selection() const { return selection_; }
  // -1 clears the selection. False for an index out of range (selection unchanged).
  bool SetSelection(int index);

  bool IsDropped() const { return dropped_; }
  void ShowDropDown(bool show);
  // Rectangle of item i in the dropped list, in this control's coordinates.
  Rect DropItemRect(int index) const;
  int ItemHeight() const;
  int HotItem() const { return hot_; }

  bool AcceptsFocus() const override { return true; }
  bool WantsKey(Key key, Modifiers mods) const override;
  std::string_view ClassName() const override { return "ComboBox"; }

 protected:
  LResult HandleMessage(const Message& m) override;

 private:
  void ChooseByUser(int index);
  ListItems items_;
  int selection_ = -1;
  bool dropped_ = false;
  int hot_ = -1;
};

}  // namespace csu::ui
