/*
 * Turns changes of the UI's windows into AT-SPI event signals. OnWindowChange drops what happens
 * in windows nobody can see and passes the rest to helpers that end in Emit, which builds the
 * signal and hands it to send_. Two pieces of state link the events: focus_ is the node last known
 * to have the focus, so that its loss can be told, and created_ holds the top-level windows that
 * are due a Destroy event. AnnounceCurrent tells of the active window and the focus as they stand,
 * without a change to set it off.
 */
#include "ui/accessibility/Events.h"

#include "ui/accessibility/Actions.h"
#include "ui/accessibility/TextOffsets.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"

namespace csu::ui::a11y {

namespace {

constexpr const char* kObject = "org.a11y.atspi.Event.Object";
constexpr const char* kWindowEvents = "org.a11y.atspi.Event.Window";
constexpr const char* kFocusEvents = "org.a11y.atspi.Event.Focus";

// The index a top-level window has (or had) among the application's
// children: the shown top-level windows before it.
int TopLevelIndex(const Window& top) {
  int index = 0;
  for (Window* w : TopLevelWindows()) {
    // Compared before the visibility test, so a hidden window still gets its place: with A shown,
    // B hidden and C shown, B gives 1, and C gives 1 too until B is shown.
    if (w == &top) return index;
    if (w->IsVisible() && KindOf(Node::Of(w->Handle())) != Kind::None) ++index;
  }
  return -1;
}

}  // namespace

EventEmitter::EventEmitter(const ObjectServer& server, Send send)
    : server_(server), send_(std::move(send)) {}

void EventEmitter::Emit(const Node& source, const char* category, const char* member,
                        std::string_view detail, int detail1, int detail2, const Any& any) {
  const DBusFunctions& f = server_.Functions();
  const std::string path = PathOf(source);
  MessagePtr signal(f, f.dbus_message_new_signal(path.c_str(), category, member));
  if (!signal) return;
  Writer w(f, signal.get());
  // The body has the signature siiva{sv}: the detail, two numbers, one value whose type follows
  // the variant, and a dictionary.
  w.String(detail);
  w.Int32(detail1);
  w.Int32(detail2);
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int>) {
          w.Variant("i", [&](Writer& x) { x.Int32(v); });
        } else if constexpr (std::is_same_v<T, std::string>) {
          w.Variant("s", [&](Writer& x) { x.String(v); });
        } else if constexpr (std::is_same_v<T, double>) {
          w.Variant("d", [&](Writer& x) { x.Double(v); });
        } else {
          // A child removed is named by the path it had.
          w.Variant("(so)", [&](Writer& x) {
            x.Struct([&](Writer& ref) {
              ref.String(server_.UniqueName());
              ref.ObjectPath(v == Node::None() ? std::string(kNullPath) : PathOf(v));
            });
          });
        }
      },
      any);
  // The dictionary stays empty, but leaving it out would change the signature.
  w.Array("{sv}", [](Writer&) {});
  // A signal that could not be written completely is dropped, not sent in part.
  if (w.Ok()) send_(std::move(signal));
}

void EventEmitter::State(const Node& source, std::string_view state, bool on) {
  Emit(source, kObject, "StateChanged", state, on ? 1 : 0);
}

void EventEmitter::Focus(const Node& node) {
  // The node left is told first. It is skipped when it is the same node, or when it no longer has
  // a kind because its window is gone.
  if (focus_ != node && KindOf(focus_) != Kind::None) State(focus_, "focused", false);
  focus_ = node;
  State(node, "focused", true);
  Emit(node, kFocusEvents, "Focus", "");
  // A list tells which of its items the keys move.
  const Kind kind = KindOf(node);
  if (kind == Kind::List || kind == Kind::Table || kind == Kind::TabList) {
    if (const int chosen = ChosenItem(node); chosen >= 0) {
      // Table items are cells counted row by row, so row 3 of a table with 4 columns is named by
      // its first cell, 12.
      const int index = kind == Kind::Table ? chosen * TableColumns(node) : chosen;
      Emit(node, kObject, "ActiveDescendantChanged", "", 0, 0,
           Node{node.window, Node::Part::Item, index});
    }
  }
}

// The change as one deletion and one insertion between what the texts share
// at their start and at their end.
void EventEmitter::TextChanged(const Node& node, std::string_view before, std::string_view after) {
  const CharText was(before);
  const CharText now(after);
  int head = 0;
  while (head < was.Length() && head < now.Length() && was.At(head) == now.At(head)) ++head;
  // The tail may not reach into the head. From "aa" to "aaa" the head is 2 and the tail stays 0,
  // which gives one insertion at 2; unlimited, the tail would count the same letters again. From
  // "abcd" to "abXd" the head is 2 and the tail 1, so "c" goes and "X" comes at 2.
  int tail = 0;
  while (tail < was.Length() - head && tail < now.Length() - head &&
         was.At(was.Length() - 1 - tail) == now.At(now.Length() - 1 - tail)) {
    ++tail;
  }
  const TextRange removed{head, was.Length() - tail};
  const TextRange added{head, now.Length() - tail};
  // The deletion goes out before the insertion: both start at head, and the insertion's position
  // holds for the text with the old part already taken out.
  if (removed.end > removed.start) {
    Emit(node, kObject, "TextChanged", "delete", removed.start, removed.end - removed.start,
         was.Slice(removed));
  }
  if (added.end > added.start) {
    Emit(node, kObject, "TextChanged", "insert", added.start, added.end - added.start,
         now.Slice(added));
  }
  Emit(node, kObject, "TextCaretMoved", "", CaretOf(node));
}

void EventEmitter::SelectionChanged(Window& w, const Node& node, int before) {
  const Kind kind = KindOf(node);
  const int chosen = ChosenItem(node);
  // The items of a combo box belong to its list part, so that part is the source here; the box
  // itself repeats the event further down.
  const Node container = kind == Kind::ComboBox ? Node{node.window, Node::Part::List, 0} : node;
  if (kind == Kind::Table) {
    // Every cell of the rows left and chosen.
    const int columns = TableColumns(node);
    // With 3 columns, going from row 1 to row 2 clears cells 3 to 5 and sets cells 6 to 8. A
    // negative row means no selection on that side.
    for (int c = 0; c < columns; ++c) {
      if (before >= 0)
        State({node.window, Node::Part::Item, before * columns + c}, "selected", false);
      if (chosen >= 0)
        State({node.window, Node::Part::Item, chosen * columns + c}, "selected", true);
    }
  } else {
    // The item chosen before may have been removed meanwhile; an index past the end is not
    // reported.
    if (before >= 0 && before < ItemCount(node)) {
      State({node.window, Node::Part::Item, before}, "selected", false);
    }
    if (chosen >= 0) State({node.window, Node::Part::Item, chosen}, "selected", true);
  }
  Emit(container, kObject, "SelectionChanged", "");
  if (kind == Kind::ComboBox) Emit(node, kObject, "SelectionChanged", "");
  // Told just for the control that has the focus, as it says where the keys now act.
  if (FocusedWindow() == &w && chosen >= 0 && kind != Kind::ComboBox) {
    const int index = kind == Kind::Table ? chosen * TableColumns(node) : chosen;
    Emit(node, kObject, "ActiveDescendantChanged", "", 0, 0,
         Node{node.window, Node::Part::Item, index});
  }
}

void EventEmitter::ItemsChanged(const Node& node, Kind kind, const WindowChangeDetails& d) {
  if (kind == Kind::Table) {
    // One event stands for the whole table; rows and cells are not told one by one.
    Emit(node, kObject, "ModelChanged", "");
    return;
  }
  const Node container = kind == Kind::ComboBox ? Node{node.window, Node::Part::List, 0} : node;
  if (d.count == 0 && d.index >= 0) {
    // A tab's text changed.
    const Node item{node.window, Node::Part::Item, d.index};
    Emit(item, kObject, "PropertyChange", "accessible-name", 0, 0, NameOf(item));
    return;
  }
  // The sign of d.count tells the direction: 3 at index 2 adds items 2, 3 and 4, while -3 removes
  // item 2 three times, because the following items move up after each removal. A count of 0 with
  // a negative index tells nothing.
  const int count = d.count > 0 ? d.count : -d.count;
  for (int i = 0; i < count; ++i) {
    // Removed items are gone: their references name what they were.
    const Node item{node.window, Node::Part::Item, d.index + (d.count > 0 ? i : 0)};
    Emit(container, kObject, "ChildrenChanged", d.count > 0 ? "add" : "remove", item.index, 0,
         item);
  }
}

void EventEmitter::Descendants(const Node& node, const char* first, const char* second, int state) {
  for (const Node& child : ChildrenOf(node)) {
    if (child.part != Node::Part::Window) continue;
    // Each child reports the state it has now, not the parent's new one, so a child that is off
    // for its own reasons is told as off when the parent comes on. Parts that are not windows are
    // passed over.
    const bool on = StatesOf(child).Has(state);
    State(child, first, on);
    if (second) State(child, second, on);
    Descendants(child, first, second, state);
  }
}

void EventEmitter::TopLevelShown(Window& top, bool shown) {
  const Node node = Node::Of(top.Handle());
  Emit(Node::Application(), kObject, "ChildrenChanged", shown ? "add" : "remove",
       TopLevelIndex(top), 0, node);
  // The insertion succeeds the first time a window is shown, so hiding it and showing it again
  // brings no second Create.
  if (shown && created_.insert(top.Handle()).second) Emit(node, kWindowEvents, "Create", "");
}

void EventEmitter::OnWindowChange(Window& w, WindowChange change, const WindowChangeDetails& d) {
  Window* top = w.TopLevel();
  const bool isTop = top == &w;
  const Node node = Node::Of(w.Handle());
  const Kind kind = KindOf(node);
  if (kind == Kind::None) return;
  // The focus is followed even where nothing is told, so that leaving it is.
  if (change == WindowChange::Focused && !top->IsVisible()) {
    focus_ = node;
    return;
  }
  // Nothing of a window nobody can see yet; its showing tells all.
  if (!top->IsVisible() &&
      !(isTop && (change == WindowChange::Hidden || change == WindowChange::Destroying))) {
    // A top-level window being hidden or destroyed may be invisible already, yet clients still
    // have to hear that it went; hence the exception.
    return;
  }
  switch (change) {
    case WindowChange::Created:
      if (!isTop) {
        Emit(ParentOf(node), kObject, "ChildrenChanged", "add", IndexInParent(node), 0, node);
      }
      break;
    case WindowChange::Destroying:
      if (isTop) {
        if (created_.erase(w.Handle()) != 0) Emit(node, kWindowEvents, "Destroy", "");
        // A window destroyed while still shown leaves the application's children here; one hidden
        // earlier was reported as removed at that time.
        if (w.IsVisible()) TopLevelShown(w, false);
      } else {
        Emit(ParentOf(node), kObject, "ChildrenChanged", "remove", IndexInParent(node), 0, node);
      }
      // Forgotten without an event, so that the next Focus does not send a state change for a
      // window that is gone.
      if (focus_.window == w.Handle()) focus_ = Node::None();
      break;
    case WindowChange::Shown:
    case WindowChange::Hidden: {
      const bool shown = change == WindowChange::Shown;
      if (isTop) TopLevelShown(w, shown);
      State(node, "visible", shown);
      State(node, "showing", shown);
      // The children's own visibility has not changed, but whether they show on the screen depends
      // on this window.
      if (!isTop) Descendants(node, "showing", nullptr, state::Showing);
      break;
    }
    case WindowChange::Enabled:
    case WindowChange::Disabled:
      State(node, "enabled", change == WindowChange::Enabled);
      State(node, "sensitive", change == WindowChange::Enabled);
      if (!isTop) Descendants(node, "enabled", "sensitive", state::Enabled);
      break;
    case WindowChange::Text:
      if (kind == Kind::Text) {
        // The window holds the new text by now; the old one comes with the change.
        TextChanged(node, d.oldText, w.Text());
      } else {
        Emit(node, kObject, "PropertyChange", "accessible-name", 0, 0, NameOf(node));
        if (kind == Kind::Label) {
          // The controls it names are renamed with it.
          for (const Relation& r : RelationsOf(node)) {
            for (const Node& named : r.targets) {
              Emit(named, kObject, "PropertyChange", "accessible-name", 0, 0, NameOf(named));
            }
          }
        }
      }
      break;
    case WindowChange::Style:
      if (kind == Kind::Text) {
        // The cast relies on Kind::Text standing for an Edit.
        const bool readOnly = static_cast<Edit&>(w).IsReadOnly();
        State(node, "editable", !readOnly);
        State(node, "read-only", readOnly);
      }
      break;
    case WindowChange::Description:
      Emit(node, kObject, "PropertyChange", "accessible-description", 0, 0, DescriptionOf(node));
      break;
    case WindowChange::Focused:
      Focus(node);
      break;
    case WindowChange::Unfocused:
      State(node, "focused", false);
      // Otherwise the next Focus would tell this node's loss a second time.
      if (focus_ == node) focus_ = Node::None();
      break;
    case WindowChange::Activated:
    case WindowChange::Deactivated: {
      const bool on = change == WindowChange::Activated;
      Emit(node, kWindowEvents, on ? "Activate" : "Deactivate", "");
      State(node, "active", on);
      // The focus the window brings back with it.
      if (Window* focus = FocusedWindow(); on && focus && focus->TopLevel() == &w) {
        if (const Node f = Node::Of(focus->Handle()); KindOf(f) != Kind::None) Focus(f);
      }
      break;
    }
    case WindowChange::Check: {
      const CheckState c = static_cast<Button&>(w).Check();
      State(node, "checked", c == CheckState::Checked);
      State(node, "indeterminate", c == CheckState::Indeterminate);
      break;
    }
    case WindowChange::Selection:
      // Here d.index is the item chosen before; the new choice is read from the control.
      SelectionChanged(w, node, d.index);
      break;
    case WindowChange::Items:
      ItemsChanged(node, kind, d);
      break;
    case WindowChange::Value:
      Emit(node, kObject, "PropertyChange", "accessible-value", 0, 0, ValueOf(node));
      break;
    case WindowChange::Caret: {
      Emit(node, kObject, "TextCaretMoved", "", CaretOf(node));
      int start = 0, end = 0;
      if (SelectionOf(node, start, end)) Emit(node, kObject, "TextSelectionChanged", "");
      break;
    }
    case WindowChange::DropDown: {
      const bool open = static_cast<ComboBox&>(w).IsDropped();
      State(node, "expanded", open);
      State(node, "collapsed", !open);
      // The list part opens and closes with the box and gets no window change of its own here.
      State({node.window, Node::Part::List, 0}, "showing", open);
      break;
    }
  }
}

void EventEmitter::AnnounceCurrent() {
  if (Window* active = ActiveWindow(); active && active->IsVisible()) {
    const Node node = Node::Of(active->Handle());
    if (KindOf(node) == Kind::None) return;
    // Recorded without a Create event: showing the window again later will not announce it as new,
    // but its end will still send Destroy.
    created_.insert(active->Handle());
    Emit(node, kWindowEvents, "Activate", "");
    State(node, "active", true);
  }
  if (Window* focus = FocusedWindow(); focus && focus->TopLevel()->IsVisible()) {
    const Node node = Node::Of(focus->Handle());
    if (KindOf(node) != Kind::None) Focus(node);
  }
}

}  // namespace csu::ui::a11y
