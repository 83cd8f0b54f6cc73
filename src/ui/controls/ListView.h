#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/ScrollBarGeometry.h"
#include "ui/controls/ScrollBarPress.h"
#include "ui/core/Clock.h"
#include "ui/core/Window.h"

namespace csu::ui {

class ImageList;

struct ListViewColumn {
  std::string title;
  int width = 0;  // pixels; the last column takes what is left
  bool alignRight = false;
};

// Where a list view gets its rows from. The view holds no row data: it asks
// for the cells of the rows it shows (or that a reader asks for), so that a
// program can work a cell out when it is first needed, and a long list costs
// nothing for the rows nobody looks at.
class ListViewSource {
 public:
  virtual ~ListViewSource() = default;
  virtual std::string CellText(int row, int column) = 0;
  // The image shown before the first cell (an index into the view's image
  // list), -1 for none.
  virtual int RowImage(int row) {
    (void)row;
    return -1;
  }
  // Of rows 0 to count - 1, the first from `from` on, wrapping round to the
  // top, whose first cell starts with prefix (ASCII letters in either case);
  // -1 when there is none. The default asks CellText row by row; a source with
  // many rows answers from its own data.
  virtual int FindPrefix(std::string_view prefix, int from, int count);
};

// A list of rows in columns under a header, with one selected row or none.
// The user's choice (click, arrow keys, typing the start of a first cell)
// notifies SelectionChanged and a double-click on a row DoubleClicked; the
// program's SetSelection does not notify. Only the visible rows are painted.
// A scroll bar runs along the right edge when the rows do not fit.
// A click on a column title notifies HeaderClicked (the owner sorts and
// shows it with SetSortIndicator); dragging the divider at a title's right
// edge widens or narrows that column.
class ListView : public Window {
 public:
  // Characters typed within this time of each other make one prefix.
  static constexpr Milliseconds kTypeAheadTimeout{1000};

  void SetColumns(std::vector<ListViewColumn> columns);
  const std::vector<ListViewColumn>& Columns() const { return columns_; }
  // Sets a column's width (at least kMinColumnWidth pixels at scale 1).
  void SetColumnWidth(int column, int width);
  // Where a column lies across the rows: its left edge and width in the
  // control's coordinates. The last column takes what is left, and no column
  // reaches past the row area.
  struct Span {
    int x = 0;
    int width = 0;
  };
  Span ColumnSpan(int column) const;
  // The arrow in a column title that shows the order (-1: none).
  void SetSortIndicator(int column, bool ascending);
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return sortAscending_; }
  // What a click on a column's title does: notifies HeaderClicked.
  void ClickHeader(int column);
  static constexpr int kMinColumnWidth = 24;
  // The source stays the caller's and must outlive its use by the view.
  void SetSource(ListViewSource* source) { source_ = source; }
  // Sets the number of rows: the selection goes and the view shows the top.
  void SetRowCount(int count);
  int RowCount() const { return rows_; }
  std::string CellText(int row, int column) const;
  int RowImage(int row) const;
  // Images before the first cells; the caller keeps the list alive.
  void SetImageList(const ImageList* images);
  const ImageList* Images() const { return images_; }

  int Selection() const { return selection_; }
  // -1 selects nothing. False for a row out of range.
  bool SetSelection(int row);
  // Chooses as the user's click or keys do (SelectionChanged), OpenByUser as
  // a double-click does (then DoubleClicked).
  void ChooseByUser(int row);
  void OpenByUser(int row);

  int TopIndex() const { return top_; }
  void SetTopIndex(int row);
  void EnsureVisible(int row);
  int RowHeight() const;
  int VisibleCount() const;
  // The column titles along the top, inside the border.
  Rect HeaderRect() const;
  // Rectangle of row i in the control's coordinates (outside the row area
  // when scrolled away); it stops short of the scroll bar.
  Rect RowRect(int row) const;
  // The row under p, -1 for none (header and scroll bar hold none).
  int RowAt(Point p) const;

  bool HasVerticalScrollBar() const { return rows_ > VisibleCount(); }
  // The scroll bar inside the border, below the header; empty without one.
  Rect VerticalScrollBarRect() const;
  ScrollBarGeometry ScrollBar() const;
  ScrollBarPart PressedScrollBarPart() const { return press_.Part(); }

  bool AcceptsFocus() const override { return true; }
  bool WantsKey(Key key, Modifiers mods) const override;
  std::string_view ClassName() const override { return "ListView"; }

 protected:
  LResult HandleMessage(const Message& m) override;
  void OnBoundsChanged() override { SetTopIndex(top_); }

 private:
  void HandleKey(Key key);
  void TypeAhead(char32_t c);
  bool PressScrollBar(Point p);
  int Border() const;
  // The column whose divider (its title's right edge) is at p, -1 for none.
  int DividerAt(Point p) const;
  int ColumnAt(Point p) const;
  std::optional<LResult> HandleHeaderMouse(const Message& m);

  std::vector<ListViewColumn> columns_;
  int sortColumn_ = -1;
  bool sortAscending_ = true;
  int draggedDivider_ = -1;  // the column being widened, while the mouse is held
  int dragOffset_ = 0;       // from the pointer to that column's right edge
  int pressedTitle_ = -1;    // the title pressed, while the mouse is held
  ListViewSource* source_ = nullptr;
  const ImageList* images_ = nullptr;
  int rows_ = 0;
  int selection_ = -1;
  int top_ = 0;
  ScrollBarPress press_;
  std::string typed_;
  Milliseconds lastTyped_{0};
};

}  // namespace csu::ui
