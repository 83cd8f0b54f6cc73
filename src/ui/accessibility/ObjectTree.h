#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/Types.h"

namespace csu::ui {
class Window;
}

namespace csu::ui::a11y {

// Object paths of the bus, and the registry's root.
inline constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* kNullPath = "/org/a11y/atspi/null";
inline constexpr const char* kCachePath = "/org/a11y/atspi/cache";

// What a screen reader is shown. A window is an object of its own; the parts
// of a control that have no window (a list's items, a tab, a table's cells
// and column headers, a drop-down list's list) are objects named by their
// control and an index. Nothing is kept: every question is answered from the
// windows as they are now, so an object whose window has gone is simply not
// found (its path names no window any more: handles are never reused soon).
struct Node {
  enum class Part : uint8_t { Window, Item, List, Header };
  WindowHandle window = 0;  // 0 with Part::Window: the application
  Part part = Part::Window;
  int index = 0;  // Item: the item, tab or cell (row * columns + column); Header: the column

  static Node Application() { return {}; }
  static Node Of(WindowHandle w) { return {w, Part::Window, 0}; }
  // No object: written as the null path.
  static Node None() { return {0, Part::List, 0}; }
  bool IsApplication() const { return window == 0; }
  friend bool operator==(const Node&, const Node&) = default;
};

// How an object is presented: its role and the interfaces it offers follow from it.
enum class Kind : uint8_t {
  None,  // not shown to screen readers (a window of no known class), or gone
  Application,
  Dialog,  // a top-level dialog
  Alert,   // a message box
  Page,    // a dialog inside another (a tab's page, a framed page)
  Label,
  Image,
  Separator,
  Frame,
  PushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  Text,
  ComboBox,
  ComboList,
  ComboItem,
  List,
  ListItem,
  Table,
  Cell,
  ColumnHeader,
  SpinButton,
  Slider,
  TabList,
  Tab,
};

// AT-SPI roles, states, relations and coordinate kinds the bridge uses.
namespace role {
inline constexpr uint32_t Alert = 2, CheckBox = 7, ComboBox = 11, Dialog = 16, Filler = 20,
                          Image = 27, Label = 29, List = 31, ListItem = 32, PageTab = 37,
                          PageTabList = 38, Panel = 39, PushButton = 43, RadioButton = 44,
                          Separator = 50, Slider = 51, SpinButton = 52, Table = 55, TableCell = 56,
                          TableColumnHeader = 57, Text = 61, Unknown = 67, Application = 75;
}  // namespace role
namespace state {
inline constexpr int Active = 1, Checked = 4, Collapsed = 5, Editable = 7, Enabled = 8,
                     Expandable = 9, Expanded = 10, Focusable = 11, Focused = 12, Horizontal = 14,
                     Modal = 16, MultiLine = 17, Selectable = 22, Selected = 23, Sensitive = 24,
                     Showing = 25, SingleLine = 26, Transient = 28, Vertical = 29, Visible = 30,
                     ManagesDescendants = 31, Indeterminate = 32, SelectableText = 38,
                     IsDefault = 39, Checkable = 41, HasPopup = 42, ReadOnly = 43;
}  // namespace state
namespace relation {
inline constexpr uint32_t LabelFor = 1, LabelledBy = 2;
}  // namespace relation
enum class Coords : uint32_t { Screen = 0, Window = 1, Parent = 2 };

// Which interfaces beyond Accessible an object offers.
enum Interface : uint32_t {
  kApplication = 1u << 0,
  kComponent = 1u << 1,
  kAction = 1u << 2,
  kText = 1u << 3,
  kEditableText = 1u << 4,
  kValue = 1u << 5,
  kSelection = 1u << 6,
  kTable = 1u << 7,
  kTableCell = 1u << 8,
};

struct Relation {
  uint32_t type;
  std::vector<Node> targets;
};

struct StateSet {
  uint64_t bits = 0;
  void Add(int s) { bits |= uint64_t{1} << s; }
  bool Has(int s) const { return (bits >> s) & 1u; }
};

// Paths: the application is the root; a window is .../<handle>; a part is
// .../<handle>/<index>, .../<handle>/list or .../<handle>/header<column>.
std::string PathOf(const Node& node);
// The node a path names, by its form alone (nullopt: not one of ours).
std::optional<Node> NodeOfPath(std::string_view path);

// The object's kind now; Kind::None when it does not exist (any more).
Kind KindOf(const Node& node);
Window* WindowOf(const Node& node);

uint32_t RoleOf(Kind kind);
std::string_view RoleName(uint32_t role);
uint32_t InterfacesOf(Kind kind);

// The tree. Children of a window are its controls in template order; a group
// box holds the controls that follow it and lie inside it; a tab control its
// tabs, each tab its page; a drop-down list its list, which holds the items;
// a table its column headers and then its cells, row by row.
std::vector<Node> ChildrenOf(const Node& node);
int ChildCount(const Node& node);
std::optional<Node> ChildAt(const Node& node, int index);
Node ParentOf(const Node& node);
// Index among the parent's children; -1 when it is not among them.
int IndexInParent(const Node& node);

std::string NameOf(const Node& node);
std::string DescriptionOf(const Node& node);
StateSet StatesOf(const Node& node);
std::vector<Relation> RelationsOf(const Node& node);
// The control id, for scripts and tests to find a control by ("" for parts).
std::string AccessibleIdOf(const Node& node);

// The object's rectangle in the kind of coordinates asked for.
Rect ExtentsOf(const Node& node, Coords coords);
// The deepest showing object under a point, or nullopt.
std::optional<Node> ObjectAt(const Node& node, Point p, Coords coords);
// The label a control is named by: a text beside it on its left, on its
// row; else the nearest text before it among its siblings in the template,
// past fields, their arrows, frames and pictures, but not past any other
// control.
Window* LabelBefore(const Window& control);

// The text an object shows as text (labels and edits).
std::string TextOf(const Node& node);

// The list-like part of a control: how many items, which is chosen (-1: none).
int ItemCount(const Node& container);
int ChosenItem(const Node& container);
// The container of an item (the list, combo list, tab list or table).
Node ContainerOf(const Node& item);
// Table geometry.
int TableColumns(const Node& table);
int TableRows(const Node& table);

}  // namespace csu::ui::a11y
