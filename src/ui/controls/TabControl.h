#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/Window.h"

namespace csu::ui {

class ImageList;

namespace style {
// Items that do not fit in one row wrap into further rows.
inline constexpr uint32_t TabMultiLine = 1u << 0;
}  // namespace style

// A row (or rows) of tabs. Items carry text, an image index into the image list
// (-1: none) and a value of the program's choosing. A change by the user (click,
// Ctrl+Tab, arrow keys) first sends SelectionChanging (position = the current
// item); an answer of 1 vetoes it. Then the selection moves and SelectionChanged
// follows. The program's SetSelection sends neither.
class TabControl : public Window {
 public:
  struct Item {
    std::string text;
    int image = -1;
    uintptr_t value = 0;
    WindowHandle page = 0;  // the page the tab shows, for screen readers (0: none)
  };

  // Inserts at index (clamped to 0..Count()); returns the index, -1 on failure.
  int InsertItem(int index, std::string_view text, uintptr_t value = 0, int image = -1);
  int AddItem(std::string_view text, uintptr_t value = 0, int image = -1) {
    return InsertItem(Count(), text, value, image);
  }
  bool RemoveItem(int index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  const Item* ItemAt(int index) const;
  // The page window the item shows (screen readers find a page under its tab).
  bool SetItemPage(int index, WindowHandle page);

  int Selection() const { return selection_; }
  // -1 for none; false for an index out of range.
  bool SetSelection(int index);
  // As the user: the changing notification (which may veto), then the change and
  // the changed notification. True when the selection moved.
  bool SelectByUser(int index);

  void SetImageList(const ImageList* images);
  const ImageList* Images() const { return images_; }

  // Layout of the tab row(s) in the control's coordinates. With
  // style::TabMultiLine, items that do not fit wrap into further rows, and the
  // row holding the selected item is always the one next to the page area:
  // selecting an item on another row rotates the rows (their order stays
  // cyclic; the row count does not change). ItemRect follows the rotation. A
  // single row never moves, so ItemRect(i).Bottom() is then the same for every
  // selection; with several rows, pages go to DisplayArea().
  int RowCount() const;
  Rect ItemRect(int index) const;
  int ItemIndexAt(Point p) const;
  // The area below the tabs where pages go.
  Rect DisplayArea() const;

  bool AcceptsFocus() const override { return true; }
  bool WantsKey(Key key, Modifiers mods) const override;
  // Only the tabs take the mouse: over the page area it reaches the controls
  // laid there, or the dialog.
  bool IsTransparentToMouseAt(Point p) const override { return ItemIndexAt(p) < 0; }
  std::string_view ClassName() const override { return "TabControl"; }

 protected:
  LResult HandleMessage(const Message& m) override;
  void OnBoundsChanged() override { layoutValid_ = false; }

 private:
  void Layout() const;
  std::vector<Item> items_;
  int selection_ = -1;
  const ImageList* images_ = nullptr;
  mutable bool layoutValid_ = false;
  mutable std::vector<Rect> rects_;
  mutable int rows_ = 1;
};

}  // namespace csu::ui
