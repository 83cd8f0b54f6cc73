/*
 * Maps live windows, and parts of them such as tabs, list items and table cells, onto a tree of
 * accessible objects addressed by D-Bus paths. A node holds just a window handle, a part and an
 * index, and nothing is cached here: questions are answered from the current windows. A path goes
 * through NodeOfPath to a node, KindOf decides whether that node still stands for something and
 * what, and the remaining functions switch on that kind, relying on it for their casts. ChildrenOf
 * defines the shape and order of the tree; ChildCount, ChildAt, ParentOf and IndexInParent reach
 * the same answers by other means, so a change to one has to be made in all of them.
 */
#include "ui/accessibility/ObjectTree.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/controls/UpDown.h"
#include "ui/core/Backend.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/DialogWindow.h"

namespace csu::ui::a11y {

namespace {

// What follows is the window's handle in decimal, then nothing for the window itself or "/3",
// "/list" or "/header3" for a part. PathOf writes this form and NodeOfPath reads it.
constexpr std::string_view kWindowPrefix = "/org/a11y/atspi/accessible/";

// Classifies by the window's dynamic class first and its style or sub-kind second. Kind::None for
// a class not tested here keeps the window out of the tree, so a new control class needs a line
// here before it shows up at all.
Kind WindowKind(const Window& w) {
  if (const auto* d = dynamic_cast<const DialogWindow*>(&w)) {
    // A dialog inside another window is a page, such as one held by a tab, and so gets neither the
    // dialog role nor the modal and active states.
    if (!d->IsTopLevel()) return Kind::Page;
    return d->HasStyle(style::DialogAlert) ? Kind::Alert : Kind::Dialog;
  }
  if (const auto* s = dynamic_cast<const Static*>(&w)) {
    switch (s->Kind()) {
      case StaticKind::Text:
        return Kind::Label;
      case StaticKind::Icon:
      case StaticKind::Bitmap:
        return Kind::Image;
      case StaticKind::EtchedLine:
        return Kind::Separator;
      case StaticKind::Frame:
        return Kind::Frame;
    }
  }
  if (const auto* b = dynamic_cast<const Button*>(&w)) {
    if (b->Kind() == ButtonKind::GroupBox) return Kind::GroupBox;
    if (b->IsRadio()) return Kind::RadioButton;
    if (b->IsCheckable()) return Kind::CheckBox;
    return Kind::PushButton;
  }
  if (dynamic_cast<const Edit*>(&w)) return Kind::Text;
  if (dynamic_cast<const ComboBox*>(&w)) return Kind::ComboBox;
  if (dynamic_cast<const ListBox*>(&w)) return Kind::List;
  if (dynamic_cast<const ListView*>(&w)) return Kind::Table;
  if (dynamic_cast<const UpDown*>(&w)) return Kind::SpinButton;
  if (dynamic_cast<const Trackbar*>(&w)) return Kind::Slider;
  if (dynamic_cast<const TabControl*>(&w)) return Kind::TabList;
  return Kind::None;
}

// Tells whether the window has a place in the tree. Visibility plays no part: a hidden control
// inside a dialog stays in the tree and merely lacks the Visible and Showing states.
bool Shown(const Window& w) {
  return WindowKind(w) != Kind::None;
}

// The children of a window that screen readers see, and for each the group
// box (an index into them) that holds it, or -1.
struct Siblings {
  // In the parent's child order, without windows of Kind::None; box runs parallel to it.
  std::vector<Window*> windows;
  std::vector<int> box;
};

// Group boxes and the controls drawn in them are siblings as windows, so nesting is worked out
// from geometry: a control belongs to a box that comes earlier in the child order and contains the
// control's centre.
Siblings SiblingsIn(const Window& parent) {
  Siblings s;
  for (Window* c : parent.Children()) {
    if (Shown(*c)) s.windows.push_back(c);
  }
  s.box.assign(s.windows.size(), -1);
  for (std::size_t i = 0; i < s.windows.size(); ++i) {
    const Window& c = *s.windows[i];
    // A box is never put inside another box, so grouping is one level deep and box holds -1 for
    // each group box.
    if (WindowKind(c) == Kind::GroupBox) continue;
    // Testing the centre alone keeps a control that sticks out over the box's edge inside the box.
    const Point centre = c.Bounds().Center();
    // The nearest group box before it that it lies in.
    for (std::size_t j = i; j-- > 0;) {
      if (WindowKind(*s.windows[j]) == Kind::GroupBox && s.windows[j]->Bounds().Contains(centre)) {
        s.box[i] = static_cast<int>(j);
        break;
      }
    }
  }
  return s;
}

// Works in two ways. Without box it gives the children of w that lie in no group box; with box it
// gives the siblings that lie in that box, and w is not used. Between them the two calls place
// each shown child exactly once.
std::vector<Node> WindowChildren(const Window& w, const Window* box = nullptr) {
  const Window* parent = box ? box->Parent() : &w;
  std::vector<Node> out;
  if (!parent) return out;
  const Siblings s = SiblingsIn(*parent);
  // Stays -1 when no box is asked about, which is also the mark SiblingsIn gives to controls
  // outside a box, so one comparison below serves both cases.
  int boxIndex = -1;
  if (box) {
    auto it = std::find(s.windows.begin(), s.windows.end(), box);
    if (it == s.windows.end()) return out;
    boxIndex = static_cast<int>(it - s.windows.begin());
  }
  for (std::size_t i = 0; i < s.windows.size(); ++i) {
    if (s.box[i] == boxIndex) out.push_back(Node::Of(s.windows[i]->Handle()));
  }
  return out;
}

// The tab whose page a window is, or -1.
int TabOfPage(const TabControl& tabs, const Window& page) {
  for (int i = 0; i < tabs.Count(); ++i) {
    if (tabs.ItemAt(i)->page == page.Handle()) return i;
  }
  return -1;
}

// Kinds whose own window text is content or nothing useful rather than a caption. NameOf takes
// their name from a label, and RelationsOf links them to it.
bool IsLabelled(Kind k) {
  return k == Kind::Text || k == Kind::ComboBox || k == Kind::List || k == Kind::Table ||
         k == Kind::Slider || k == Kind::SpinButton;
}

// What a label reaches past to the controls it names: fields (a label before
// a date names each of its fields), their arrows, frames and pictures.
bool LabelReachesPast(const Window& w) {
  // Kinds not listed, such as buttons, combo boxes and lists, stop the backward search in
  // LabelBefore, so that a control does not borrow a label meant for another one. A label with
  // empty text names nothing and is passed over.
  const Kind k = WindowKind(w);
  return k == Kind::Text || k == Kind::SpinButton || k == Kind::Image || k == Kind::Separator ||
         k == Kind::Frame || (k == Kind::Label && w.Text().empty());
}

// The controls a label names.
std::vector<Window*> LabelledBy(const Window& label) {
  // Asks LabelBefore about each sibling instead of searching forward from the label. That way the
  // label-for and labelled-by relations cannot disagree.
  std::vector<Window*> out;
  const Window* parent = label.Parent();
  if (!parent || label.IsTopLevel()) return out;
  for (Window* c : parent->Children()) {
    if (IsLabelled(WindowKind(*c)) && LabelBefore(*c) == &label) out.push_back(c);
  }
  return out;
}

// The text beside a control on its left, on its row: the nearest one.
Window* LabelOnRow(const Window& control) {
  // The caller must have made sure that control has a parent; LabelBefore does.
  const Rect c = control.Bounds();
  Window* best = nullptr;
  for (Window* s : control.Parent()->Children()) {
    if (s == &control || WindowKind(*s) != Kind::Label || s->Text().empty()) continue;
    const Rect l = s->Bounds();
    const int middle = l.y + l.height / 2;
    // The label may overlap the control by up to 2 units, and its vertical middle must fall within
    // the control's height. For a control at x 100, y 20, height 20, a label ending at 102 with y
    // 24 and height 12 qualifies, its middle being 30; one ending at 103 does not.
    if (l.Right() > c.x + 2 || middle < c.y || middle >= c.Bottom()) continue;
    // The label reaching furthest right is the nearest. On a tie the earlier child stays.
    if (!best || l.Right() > best->Bounds().Right()) best = s;
  }
  return best;
}

// Asks the installed backend first and falls back to the toolkit's own bounds when there is no
// backend or it cannot tell the position.
Point ScreenOrigin(const Window& top) {
  if (Backend* b = InstalledBackend()) {
    if (auto p = b->ScreenPosition(top.Handle())) return *p;
  }
  // The UI layer keeps its top-level windows' places on the screen.
  return top.Bounds().Origin();
}

// Each column's left edge and width across a row.
std::pair<int, int> ColumnSpan(const ListView& v, const Rect& row, int column) {
  // The last column takes up whatever is left of the row. With a row at x 0, 300 wide, and columns
  // of 100, 80 and 60, column 2 starts at 180 and is 120 wide, not 60.
  const auto& columns = v.Columns();
  int x = row.x;
  for (int c = 0; c < column && c < static_cast<int>(columns.size()); ++c) x += columns[c].width;
  // Also true for a column number past the end, which keeps the lookup of the width below within
  // the array.
  const bool last = column + 1 >= static_cast<int>(columns.size());
  const int width =
      last ? std::max(0, row.Right() - x) : columns[static_cast<std::size_t>(column)].width;
  return {x, width};
}

// A part's rectangle in its control's coordinates.
Rect PartRect(const Node& node, const Window& w) {
  // The casts hold because KindOf has just checked the window's class and the index against its
  // count. So w has to be the window that the node names.
  switch (KindOf(node)) {
    case Kind::Tab:
      return static_cast<const TabControl&>(w).ItemRect(node.index);
    case Kind::ListItem:
      return static_cast<const ListBox&>(w).ItemRect(node.index);
    case Kind::ComboList: {
      const auto& combo = static_cast<const ComboBox&>(w);
      // A closed list has an empty rectangle at the control's lower edge, where the open list
      // would begin, so no point can fall inside it.
      if (!combo.IsDropped()) return {0, w.Bounds().height, 0, 0};
      const Size list = combo.DropListSize();
      return {0, w.Bounds().height, list.width, list.height};
    }
    case Kind::ComboItem: {
      const auto& combo = static_cast<const ComboBox&>(w);
      if (!combo.IsDropped()) return {0, w.Bounds().height, 0, 0};
      return combo.DropItemRect(node.index);
    }
    case Kind::Cell: {
      const auto& v = static_cast<const ListView&>(w);
      const int columns = std::max(1, static_cast<int>(v.Columns().size()));
      // Cells are numbered row by row: with 3 columns, index 7 is row 2, column 1.
      const Rect row = v.RowRect(node.index / columns);
      const auto [x, width] = ColumnSpan(v, row, node.index % columns);
      return {x, row.y, width, row.height};
    }
    case Kind::ColumnHeader: {
      const auto& v = static_cast<const ListView&>(w);
      const Rect header = v.HeaderRect();
      const auto [x, width] = ColumnSpan(v, header, node.index);
      return {x, header.y, width, header.height};
    }
    default:
      return w.ClientRect();
  }
}

bool IsPartShowing(const Node& node, const Window& w) {
  // A part cannot be on screen when its control, or a window above it, is hidden.
  if (!w.IsVisibleInTree()) return false;
  switch (KindOf(node)) {
    case Kind::ComboList:
    case Kind::ComboItem: {
      const auto& combo = static_cast<const ComboBox&>(w);
      if (!combo.IsDropped()) return false;
      if (KindOf(node) == Kind::ComboList) return true;
      return node.index >= combo.DropTopIndex() &&
             node.index < combo.DropTopIndex() + combo.DropVisibleCount();
    }
    case Kind::ListItem: {
      const auto& list = static_cast<const ListBox&>(w);
      // The range is half open: with a top index of 5 and 8 visible items, items 5 to 12 are
      // showing. Combo items and table rows are tested in the same way.
      return node.index >= list.TopIndex() && node.index < list.TopIndex() + list.VisibleCount();
    }
    case Kind::Cell: {
      const auto& v = static_cast<const ListView&>(w);
      const int row = node.index / std::max(1, static_cast<int>(v.Columns().size()));
      return row >= v.TopIndex() && row < v.TopIndex() + v.VisibleCount();
    }
    // Tabs and column headers come here; they count as showing whenever their control does.
    default:
      return true;
  }
}

// Enabled, and every window above it up to its top-level window (which is
// disabled only while a modal dialog of its own runs over it).
bool IsEnabledBelowTop(const Window& w) {
  for (const Window* x = &w; x; x = x->Parent()) {
    // The top-level window's own flag counts only when it is the window asked about. Controls in a
    // dialog that waits behind a modal one therefore keep their own enabled state.
    if (x->IsTopLevel()) return x == &w ? x->IsEnabled() : true;
    if (!x->IsEnabled()) return false;
  }
  return true;
}

}  // namespace

// Item 3 of window 12 becomes /org/a11y/atspi/accessible/12/3, and its first column header ends in
// /12/header0. Whether the object exists is not checked.
std::string PathOf(const Node& node) {
  if (node.IsApplication()) return kRootPath;
  std::string path(kWindowPrefix);
  path += std::to_string(node.window);
  switch (node.part) {
    case Node::Part::Window:
      break;
    case Node::Part::Item:
      path += '/';
      path += std::to_string(node.index);
      break;
    case Node::Part::List:
      path += "/list";
      break;
    case Node::Part::Header:
      path += "/header";
      path += std::to_string(node.index);
      break;
  }
  return path;
}

// Checks only the form of the path. The node returned may name a window that is gone or an item
// past the end, which KindOf then reports as Kind::None.
std::optional<Node> NodeOfPath(std::string_view path) {
  if (path == kRootPath) return Node::Application();
  if (!path.starts_with(kWindowPrefix)) return std::nullopt;
  path.remove_prefix(kWindowPrefix.size());
  auto number = [](std::string_view digits, auto& out) {
    // Refusing a leading zero gives each object a single path: "12/07" is no second spelling of
    // "12/7". It also refuses a plain "0", so the two index cases below let that through by
    // themselves.
    if (digits.empty() || digits.size() > 10 || digits[0] == '0') return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // The whole text has to be used up, which turns away "12/3/4", and a number too large for its
    // type fails through ec.
    return ec == std::errc() && end == digits.data() + digits.size();
  };
  const std::size_t slash = path.find('/');
  Node node;
  if (!number(path.substr(0, slash), node.window)) return std::nullopt;
  // A path without a second slash is the window itself.
  if (slash == std::string_view::npos) return node;
  std::string_view rest = path.substr(slash + 1);
  if (rest == "list") {
    node.part = Node::Part::List;
  } else if (rest.starts_with("header")) {
    node.part = Node::Part::Header;
    rest.remove_prefix(6);
    if (rest != "0" && !number(rest, node.index)) return std::nullopt;
  } else {
    node.part = Node::Part::Item;
    if (rest != "0" && !number(rest, node.index)) return std::nullopt;
  }
  // from_chars reads a minus sign into a signed index, so "-5" gets this far and has to be stopped
  // here; KindOf compares indexes with the upper bound only.
  if (node.index < 0) return std::nullopt;
  return node;
}

// Looks the handle up on each call, so a node may outlive its window. The result is null for the
// application and for a window that no longer exists, and callers have to expect that.
Window* WindowOf(const Node& node) {
  return node.IsApplication() ? nullptr : FromHandle(node.window);
}

// The existence check for the whole file. It gives Kind::None for a vanished window, for a part
// that its control does not have and for an index at or past the current count. Any other result
// for a part guarantees the control's class, so the static casts elsewhere depend on it. Indexes
// are expected not to be negative.
Kind KindOf(const Node& node) {
  if (node.IsApplication()) return node.part == Node::Part::Window ? Kind::Application : Kind::None;
  Window* w = FromHandle(node.window);
  if (!w) return Kind::None;
  const Kind k = WindowKind(*w);
  switch (node.part) {
    case Node::Part::Window:
      return k;
    case Node::Part::Item:
      if (k == Kind::TabList && node.index < static_cast<TabControl*>(w)->Count()) return Kind::Tab;
      if (k == Kind::List && node.index < static_cast<ListBox*>(w)->Count()) return Kind::ListItem;
      if (k == Kind::ComboBox && node.index < static_cast<ComboBox*>(w)->Count())
        return Kind::ComboItem;
      if (k == Kind::Table) {
        const auto* v = static_cast<ListView*>(w);
        // The product of columns and rows is compared in 64 bits, so a large table cannot overflow
        // it here. A table without columns has no cells, and so code that has seen Kind::Cell may
        // divide by the column count.
        const auto columns = static_cast<long long>(v->Columns().size());
        if (columns > 0 && node.index < columns * v->RowCount()) return Kind::Cell;
      }
      return Kind::None;
    case Node::Part::List:
      return k == Kind::ComboBox ? Kind::ComboList : Kind::None;
    case Node::Part::Header:
      if (k == Kind::Table &&
          node.index < static_cast<int>(static_cast<ListView*>(w)->Columns().size())) {
        return Kind::ColumnHeader;
      }
      return Kind::None;
  }
  return Kind::None;
}

// Several kinds share one role: pages, group boxes and frames are all panels. Code that must tell
// them apart has to use the kind, since a role cannot be turned back into it.
uint32_t RoleOf(Kind kind) {
  switch (kind) {
    case Kind::None:
      return 0;
    case Kind::Application:
      return role::Application;
    case Kind::Dialog:
      return role::Dialog;
    case Kind::Alert:
      return role::Alert;
    case Kind::Page:
    case Kind::GroupBox:
    case Kind::Frame:
      return role::Panel;
    case Kind::Label:
      return role::Label;
    case Kind::Image:
      return role::Image;
    case Kind::Separator:
      return role::Separator;
    case Kind::PushButton:
      return role::PushButton;
    case Kind::CheckBox:
      return role::CheckBox;
    case Kind::RadioButton:
      return role::RadioButton;
    case Kind::Text:
      return role::Text;
    case Kind::ComboBox:
      return role::ComboBox;
    case Kind::ComboList:
    case Kind::List:
      return role::List;
    case Kind::ComboItem:
    case Kind::ListItem:
      return role::ListItem;
    case Kind::Table:
      return role::Table;
    case Kind::Cell:
      return role::TableCell;
    case Kind::ColumnHeader:
      return role::TableColumnHeader;
    case Kind::SpinButton:
      return role::SpinButton;
    case Kind::Slider:
      return role::Slider;
    case Kind::TabList:
      return role::PageTabList;
    case Kind::Tab:
      return role::PageTab;
  }
  return role::Unknown;
}

// The views point at string literals, so they stay valid for the life of the program. A role
// without a case reads as "unknown", so a role newly returned by RoleOf needs a name here too.
std::string_view RoleName(uint32_t r) {
  switch (r) {
    case role::Alert:
      return "alert";
    case role::CheckBox:
      return "check box";
    case role::ComboBox:
      return "combo box";
    case role::Dialog:
      return "dialog";
    case role::Filler:
      return "filler";
    case role::Image:
      return "image";
    case role::Label:
      return "label";
    case role::List:
      return "list";
    case role::ListItem:
      return "list item";
    case role::PageTab:
      return "page tab";
    case role::PageTabList:
      return "page tab list";
    case role::Panel:
      return "panel";
    case role::PushButton:
      return "push button";
    case role::RadioButton:
      return "radio button";
    case role::Separator:
      return "separator";
    case role::Slider:
      return "slider";
    case role::SpinButton:
      return "spin button";
    case role::Table:
      return "table";
    case role::TableCell:
      return "table cell";
    case role::TableColumnHeader:
      return "table column header";
    case role::Text:
      return "text";
    case role::Application:
      return "application";
    default:
      return "unknown";
  }
}

// Returns a set of bit flags. A kind without a case of its own gets only the component interface,
// meaning it has a place on the screen but no actions, text or selection. The text flag is given
// to labels and edits, the same two kinds for which TextOf returns something.
uint32_t InterfacesOf(Kind kind) {
  switch (kind) {
    case Kind::None:
      return 0;
    case Kind::Application:
      return kApplication;
    case Kind::Label:
      return kComponent | kText;
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::Tab:
    case Kind::ComboItem:
    case Kind::ListItem:
      return kComponent | kAction;
    case Kind::Text:
      return kComponent | kText | kEditableText;
    case Kind::ComboBox:
      return kComponent | kAction | kSelection;
    case Kind::ComboList:
    case Kind::List:
    case Kind::TabList:
      return kComponent | kSelection;
    case Kind::Table:
      return kComponent | kSelection | kTable;
    case Kind::Cell:
      return kComponent | kAction | kTableCell;
    case Kind::SpinButton:
      return kComponent | kAction | kValue;
    case Kind::Slider:
      return kComponent | kValue;
    default:
      return kComponent;
  }
}

// The order of the result is what child indexes refer to. A node that no longer exists has no
// children.
std::vector<Node> ChildrenOf(const Node& node) {
  std::vector<Node> out;
  const Kind kind = KindOf(node);
  if (kind == Kind::Application) {
    for (Window* top : TopLevelWindows()) {
      // Hidden top-level windows are left out altogether, unlike hidden controls within a dialog.
      if (top->IsVisible() && Shown(*top)) out.push_back(Node::Of(top->Handle()));
    }
    return out;
  }
  Window* w = WindowOf(node);
  if (!w) return out;
  auto items = [&](Node::Part part, int count, int first = 0) {
    for (int i = first; i < count; ++i) out.push_back({node.window, part, i});
  };
  switch (kind) {
    case Kind::TabList: {
      auto* tabs = static_cast<TabControl*>(w);
      items(Node::Part::Item, tabs->Count());
      // Windows in the tab control that are no tab's page follow the tabs.
      for (const Node& c : WindowChildren(*w)) {
        // A tab's page is listed under its tab instead, so listing it here as well would give it
        // two parents.
        if (TabOfPage(*tabs, *FromHandle(c.window)) < 0) out.push_back(c);
      }
      return out;
    }
    case Kind::Tab: {
      auto* tabs = static_cast<TabControl*>(w);
      Window* page = FromHandle(tabs->ItemAt(node.index)->page);
      // A page counts only while it is alive and really a child of this tab control, which is the
      // condition under which ParentOf leads back to the tab.
      if (page && page->Parent() == w && Shown(*page)) out.push_back(Node::Of(page->Handle()));
      return out;
    }
    case Kind::ComboBox:
      out.push_back({node.window, Node::Part::List, 0});
      return out;
    case Kind::ComboList:
      items(Node::Part::Item, static_cast<ComboBox*>(w)->Count());
      return out;
    case Kind::List:
      items(Node::Part::Item, static_cast<ListBox*>(w)->Count());
      return out;
    case Kind::Table: {
      auto* v = static_cast<ListView*>(w);
      const int columns = static_cast<int>(v->Columns().size());
      // The headers come first, then the cells row by row. With 3 columns and 2 rows, children 0
      // to 2 are headers and 3 to 8 are cells.
      items(Node::Part::Header, columns);
      items(Node::Part::Item, columns * v->RowCount());
      return out;
    }
    case Kind::GroupBox:
      return WindowChildren(*w, w);
    case Kind::Dialog:
    case Kind::Alert:
    case Kind::Page:
    case Kind::Frame:
      return WindowChildren(*w);
    default:
      return out;
  }
}

// Lists and tables are counted without building a node for each item, since they can be long.
int ChildCount(const Node& node) {
  switch (KindOf(node)) {
    case Kind::ComboList:
    case Kind::List:
      return ItemCount(node);
    case Kind::Table:
      // The extra row is the headers: 3 columns and 2 rows give 3 * (1 + 2) = 9. Without columns
      // the result is 0.
      return TableColumns(node) * (1 + TableRows(node));
    case Kind::ComboBox:
      return 1;
    default:
      return static_cast<int>(ChildrenOf(node).size());
  }
}

// Gives nothing for an index outside the children, or for a node that no longer exists. Like
// ChildCount, it works out list and table children directly instead of building them all.
std::optional<Node> ChildAt(const Node& node, int index) {
  if (index < 0) return std::nullopt;
  switch (KindOf(node)) {
    case Kind::ComboList:
    case Kind::List:
      if (index >= ItemCount(node)) return std::nullopt;
      return Node{node.window, Node::Part::Item, index};
    case Kind::Table: {
      const int columns = TableColumns(node);
      if (index < columns) return Node{node.window, Node::Part::Header, index};
      if (index >= ChildCount(node)) return std::nullopt;
      // Takes the headers off again: with 3 columns, child 5 is item 2, the last cell of row 0.
      return Node{node.window, Node::Part::Item, index - columns};
    }
    default: {
      std::vector<Node> children = ChildrenOf(node);
      if (index >= static_cast<int>(children.size())) return std::nullopt;
      return children[static_cast<std::size_t>(index)];
    }
  }
}

// Goes the way of ChildrenOf backwards, so the result is not always the parent window: a page
// belongs to its tab, and a control in a group box to the box. The application is its own parent,
// and a node whose window is gone is given the application too.
Node ParentOf(const Node& node) {
  if (node.IsApplication()) return node;
  Window* w = WindowOf(node);
  if (!w) return Node::Application();
  switch (node.part) {
    case Node::Part::Item:
      // The items of a combo box hang below its list part, which in turn hangs below the combo
      // box.
      if (KindOf(node) == Kind::ComboItem) return {node.window, Node::Part::List, 0};
      return Node::Of(node.window);
    case Node::Part::List:
    case Node::Part::Header:
      return Node::Of(node.window);
    case Node::Part::Window:
      break;
  }
  if (w->IsTopLevel() || !w->Parent()) return Node::Application();
  Window* parent = w->Parent();
  if (auto* tabs = dynamic_cast<TabControl*>(parent)) {
    if (const int tab = TabOfPage(*tabs, *w); tab >= 0) {
      return {parent->Handle(), Node::Part::Item, tab};
    }
  }
  const Siblings s = SiblingsIn(*parent);
  for (std::size_t i = 0; i < s.windows.size(); ++i) {
    if (s.windows[i] == w && s.box[i] >= 0) return Node::Of(s.windows[s.box[i]]->Handle());
  }
  return Node::Of(parent->Handle());
}

// Parts know their position from their index; windows are looked up among their parent's children.
// The result is -1 for the application, for an object that is gone and for a window its parent
// does not list, such as a hidden top-level one.
int IndexInParent(const Node& node) {
  if (node.IsApplication()) return -1;
  switch (KindOf(node)) {
    case Kind::None:
      return -1;
    case Kind::ComboItem:
    case Kind::ListItem:
    case Kind::Tab:
    case Kind::ColumnHeader:
    case Kind::ComboList:
      return node.part == Node::Part::List ? 0 : node.index;
    case Kind::Cell:
      // Cells follow the headers: in a table of 3 columns, cell 4 is child 7.
      return TableColumns(ParentOf(node)) + node.index;
    default: {
      const std::vector<Node> siblings = ChildrenOf(ParentOf(node));
      auto it = std::find(siblings.begin(), siblings.end(), node);
      return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
    }
  }
}

// Finds the label that names a control: first one to its left on the same row, else by walking
// back through the siblings before it. For a label followed by two edits, the walk from the second
// passes the first and reaches the label.
Window* LabelBefore(const Window& control) {
  const Window* parent = control.Parent();
  if (!parent || control.IsTopLevel()) return nullptr;
  // A label beside it on its row names it, wherever the template put it.
  if (Window* beside = LabelOnRow(control)) return beside;
  const auto& kids = parent->Children();
  auto it = std::find(kids.begin(), kids.end(), &control);
  while (it != kids.begin()) {
    --it;
    if (WindowKind(**it) == Kind::Label && !(*it)->Text().empty()) return *it;
    // The first sibling that a label does not reach past ends the search, and the control stays
    // without a name.
    if (!LabelReachesPast(**it)) return nullptr;
  }
  return nullptr;
}

// The window is null for the application and for objects that are gone; both cases return before
// it is used. An empty string means that the object has no name.
std::string NameOf(const Node& node) {
  const Kind kind = KindOf(node);
  Window* w = WindowOf(node);
  switch (kind) {
    case Kind::None:
      return {};
    case Kind::Application:
      // The program's name, as toolkits name their applications.
      return program_invocation_short_name ? program_invocation_short_name : "camsetui";
    case Kind::Tab:
      return static_cast<TabControl*>(w)->ItemAt(node.index)->text;
    case Kind::ListItem:
      return static_cast<ListBox*>(w)->ItemText(node.index);
    case Kind::ComboItem:
      return static_cast<ComboBox*>(w)->ItemText(node.index);
    case Kind::Cell: {
      auto* v = static_cast<ListView*>(w);
      const int columns = static_cast<int>(v->Columns().size());
      // The column count cannot be zero here, because KindOf reports cells only for a table with
      // columns.
      return v->CellText(node.index / columns, node.index % columns);
    }
    case Kind::ColumnHeader:
      return static_cast<ListView*>(w)->Columns()[static_cast<std::size_t>(node.index)].title;
    case Kind::ComboList:
    case Kind::Page:
    case Kind::Separator:
    case Kind::Frame:
      return {};
    case Kind::GroupBox:
      if (!w->Text().empty()) return w->Text();
      // A box without a caption has its function's check box on its edge.
      for (const Node& c : ChildrenOf(node)) {
        const Kind k = KindOf(c);
        if (k == Kind::CheckBox || k == Kind::RadioButton) return WindowOf(c)->Text();
      }
      return {};
    default:
      break;
  }
  if (IsLabelled(kind)) {
    // The control's own text is not used as a substitute: for an edit that would announce its
    // content as its name.
    const Window* label = LabelBefore(*w);
    return label ? label->Text() : std::string();
  }
  return w->Text();
}

// Only windows have descriptions; parts give an empty string. A description set on the window wins
// over the one put together for an alert.
std::string DescriptionOf(const Node& node) {
  Window* w = node.part == Node::Part::Window ? WindowOf(node) : nullptr;
  if (!w) return {};
  if (KindOf(node) == Kind::Alert && w->Description().empty()) {
    // A message box is described by what it says.
    std::string text;
    // Joins the visible, non-empty labels in child order with single spaces.
    for (Window* c : w->Children()) {
      if (WindowKind(*c) != Kind::Label || !c->IsVisible() || c->Text().empty()) continue;
      if (!text.empty()) text += ' ';
      text += c->Text();
    }
    return text;
  }
  return w->Description();
}

// Collects the states as they are at this moment. The set is empty for the application and for an
// object that is gone, so neither ever counts as showing.
StateSet StatesOf(const Node& node) {
  StateSet s;
  const Kind kind = KindOf(node);
  if (kind == Kind::None || kind == Kind::Application) return s;
  Window* w = WindowOf(node);
  const bool enabled = IsEnabledBelowTop(*w);
  if (enabled) {
    s.Add(state::Enabled);
    s.Add(state::Sensitive);
  }
  const bool isWindow = node.part == Node::Part::Window;
  // A drop-down list and its items are there only while it is open; other
  // parts as long as their control, though scrolled out of sight.
  const bool inDropList = kind == Kind::ComboList || kind == Kind::ComboItem;
  if (isWindow ? w->IsVisible() : !inDropList || static_cast<ComboBox*>(w)->IsDropped())
    s.Add(state::Visible);
  // Visible looks at the object alone, Showing also at the windows above it and at scrolling. An
  // item scrolled out of an open list is Visible but not Showing.
  if (isWindow ? w->IsVisibleInTree() : IsPartShowing(node, *w)) s.Add(state::Showing);
  // Focus belongs to a window. The control's node reports it, and for tabs, list items and cells
  // the selected one reports it as well.
  const bool focused = FocusedWindow() == w;
  if (isWindow) {
    // Dialogs and pages are not offered as focus targets, even if their window accepts the focus.
    if (w->AcceptsFocus() && kind != Kind::Dialog && kind != Kind::Alert && kind != Kind::Page)
      s.Add(state::Focusable);
    if (focused) s.Add(state::Focused);
  }
  // Items are read afresh each time (clients keep nothing of a transient
  // object): their showing follows the list's scrolling, which no event tells.
  auto item = [&](int chosen) {
    s.Add(state::Selectable);
    s.Add(state::Focusable);
    s.Add(state::Transient);
    if (node.index == chosen) {
      s.Add(state::Selected);
      if (focused) s.Add(state::Focused);
    }
  };
  switch (kind) {
    case Kind::Dialog:
    case Kind::Alert:
      if (ActiveWindow() == w) s.Add(state::Active);
      s.Add(state::Modal);
      break;
    case Kind::PushButton:
      if (static_cast<Button*>(w)->Kind() == ButtonKind::DefaultPush) s.Add(state::IsDefault);
      break;
    case Kind::CheckBox:
    case Kind::RadioButton: {
      s.Add(state::Checkable);
      const CheckState c = static_cast<Button*>(w)->Check();
      if (c == CheckState::Checked) s.Add(state::Checked);
      if (c == CheckState::Indeterminate) s.Add(state::Indeterminate);
      break;
    }
    case Kind::Text: {
      auto* e = static_cast<Edit*>(w);
      s.Add(e->IsReadOnly() ? state::ReadOnly : state::Editable);
      s.Add(e->IsMultiLine() ? state::MultiLine : state::SingleLine);
      s.Add(state::SelectableText);
      break;
    }
    case Kind::ComboBox:
      s.Add(state::Expandable);
      s.Add(state::HasPopup);
      s.Add(static_cast<ComboBox*>(w)->IsDropped() ? state::Expanded : state::Collapsed);
      break;
    case Kind::Tab:
      item(static_cast<TabControl*>(w)->Selection());
      break;
    case Kind::ListItem:
      item(static_cast<ListBox*>(w)->Selection());
      break;
    // Unlike tabs and list items, these get neither Focusable nor Focused.
    case Kind::ComboItem:
      s.Add(state::Selectable);
      s.Add(state::Transient);
      if (node.index == static_cast<ComboBox*>(w)->Selection()) s.Add(state::Selected);
      break;
    case Kind::Table:
      s.Add(state::ManagesDescendants);
      break;
    case Kind::Cell: {
      auto* v = static_cast<ListView*>(w);
      const int columns = static_cast<int>(v->Columns().size());
      s.Add(state::Selectable);
      s.Add(state::Transient);
      // Selection goes by row, so every cell of the chosen row is selected, but only its first
      // cell reports the focus. With 3 columns and row 2 chosen, cells 6, 7 and 8 are Selected and
      // only 6 can be Focused.
      if (node.index / columns == v->Selection()) {
        s.Add(state::Selected);
        if (focused && node.index % columns == 0) s.Add(state::Focused);
      }
      break;
    }
    case Kind::Slider:
      s.Add(w->HasStyle(style::TrackVertical) ? state::Vertical : state::Horizontal);
      break;
    case Kind::SpinButton:
      s.Add(w->HasStyle(style::UpDownHorizontal) ? state::Horizontal : state::Vertical);
      break;
    default:
      break;
  }
  return s;
}

// Gives one side of the link between a label and its controls, depending on which of them is asked
// about. Both sides come from LabelBefore. A relation without targets is left out.
std::vector<Relation> RelationsOf(const Node& node) {
  std::vector<Relation> out;
  if (node.part != Node::Part::Window) return out;
  Window* w = WindowOf(node);
  const Kind kind = KindOf(node);
  if (!w) return out;
  if (kind == Kind::Label) {
    Relation r{relation::LabelFor, {}};
    for (Window* c : LabelledBy(*w)) r.targets.push_back(Node::Of(c->Handle()));
    if (!r.targets.empty()) out.push_back(std::move(r));
  } else if (IsLabelled(kind)) {
    if (Window* label = LabelBefore(*w)) {
      out.push_back({relation::LabelledBy, {Node::Of(label->Handle())}});
    }
  }
  return out;
}

// Uses the control's numeric id, and only a positive one; parts and controls without such an id
// give an empty string.
std::string AccessibleIdOf(const Node& node) {
  Window* w = node.part == Node::Part::Window ? WindowOf(node) : nullptr;
  if (!w || w->Id() <= 0) return {};
  return std::to_string(w->Id());
}

// Works out the rectangle in the top-level window's coordinates first and then shifts it into the
// system asked for. An object that is gone has an empty rectangle.
Rect ExtentsOf(const Node& node, Coords coords) {
  Window* w = WindowOf(node);
  if (!w || KindOf(node) == Kind::None) return {};
  Window* top = w->TopLevel();
  Rect r = node.part == Node::Part::Window ? w->ClientRect() : PartRect(node, *w);
  // The top-level window is itself the origin of these coordinates, so it gets no offset.
  const Point origin = w == top ? Point{} : w->OriginInTopLevel();
  r = r.Translated(origin.x, origin.y);
  switch (coords) {
    case Coords::Window:
      return r;
    case Coords::Screen: {
      const Point screen = ScreenOrigin(*top);
      return r.Translated(screen.x, screen.y);
    }
    case Coords::Parent: {
      const Node parent = ParentOf(node);
      // A top-level window's parent is the application, which has no rectangle, so its place on
      // the screen is given instead.
      if (parent.IsApplication()) {
        const Point screen = ScreenOrigin(*top);
        return r.Translated(screen.x, screen.y);
      }
      // The parent is the one in the tree, so a control in a group box is measured from the box,
      // not from the dialog. A control at 30,50 in a box at 20,40 gives 10,10.
      const Rect p = ExtentsOf(parent, Coords::Window);
      return r.Translated(-p.x, -p.y);
    }
  }
  return r;
}

// Goes down from the node, at each level into the first child in tree order that is showing and
// contains the point, and returns the deepest object reached. If the point misses the starting
// node, there is no result.
std::optional<Node> ObjectAt(const Node& node, Point p, Coords coords) {
  if (coords != Coords::Screen && coords != Coords::Window) coords = Coords::Screen;
  std::optional<Node> found;
  // The application has neither the Showing state nor a rectangle and would fail the tests below,
  // so the search starts with its top-level windows.
  std::vector<Node> level = node.IsApplication() ? ChildrenOf(node) : std::vector<Node>{node};
  while (true) {
    bool deeper = false;
    for (const Node& n : level) {
      // Passes over the whole subtree, so hidden controls and the lists of closed combo boxes are
      // not searched.
      if (!StatesOf(n).Has(state::Showing)) continue;
      // Window coordinates are those of the node asked about's top-level window.
      if (!ExtentsOf(n, coords).Contains(p)) continue;
      found = n;
      level = ChildrenOf(n);
      deeper = true;
      break;
    }
    // None of the children at this level holds the point, so the last match is the answer.
    if (!deeper) return found;
  }
}

std::string TextOf(const Node& node) {
  const Kind k = KindOf(node);
  if (k == Kind::Label || k == Kind::Text) return WindowOf(node)->Text();
  return {};
}

// Counts what can be selected, which for a table is rows and not cells, so it differs from
// ChildCount there. A combo box and its list part give the same number.
int ItemCount(const Node& container) {
  Window* w = WindowOf(container);
  switch (KindOf(container)) {
    case Kind::TabList:
      return static_cast<TabControl*>(w)->Count();
    case Kind::List:
      return static_cast<ListBox*>(w)->Count();
    case Kind::ComboBox:
    case Kind::ComboList:
      return static_cast<ComboBox*>(w)->Count();
    case Kind::Table:
      return TableRows(container);
    default:
      return 0;
  }
}

// The index is on the same scale as ItemCount: for a table it is a row, to be multiplied by the
// column count to get that row's first cell. Kinds without a selection give -1.
int ChosenItem(const Node& container) {
  Window* w = WindowOf(container);
  switch (KindOf(container)) {
    case Kind::TabList:
      return static_cast<TabControl*>(w)->Selection();
    case Kind::List:
      return static_cast<ListBox*>(w)->Selection();
    case Kind::ComboBox:
    case Kind::ComboList:
      return static_cast<ComboBox*>(w)->Selection();
    case Kind::Table:
      return static_cast<ListView*>(w)->Selection();
    default:
      return -1;
  }
}

// Gives the node that ItemCount and ChosenItem accept for this item; for a combo item that is the
// list part, as in ParentOf.
Node ContainerOf(const Node& item) {
  if (KindOf(item) == Kind::ComboItem) return {item.window, Node::Part::List, 0};
  return Node::Of(item.window);
}

// The checked cast makes this 0 for a vanished window and for one that is no table. The node's
// part is not looked at, so a cell serves as well as the table.
int TableColumns(const Node& table) {
  auto* v = dynamic_cast<ListView*>(WindowOf(table));
  return v ? static_cast<int>(v->Columns().size()) : 0;
}

// Without columns there are no rows either, which agrees with KindOf finding no cells in such a
// table.
int TableRows(const Node& table) {
  auto* v = dynamic_cast<ListView*>(WindowOf(table));
  return v && !v->Columns().empty() ? v->RowCount() : 0;
}

}  // namespace csu::ui::a11y
