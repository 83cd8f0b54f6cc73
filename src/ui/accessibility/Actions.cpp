#include "ui/accessibility/Actions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "ui/accessibility/TextOffsets.h"
#include "ui/accessibility/Wire.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/controls/UpDown.h"
#include "ui/core/Clipboard.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui::a11y {

namespace {

// Steps a spin button takes at most to reach a value.
constexpr int kMaxSteps = 1000;

// What the user could click: enabled and shown, in a window that takes
// input (not one under a modal dialog).
bool Usable(const Window& w) {
  return w.IsEnabledInTree() && w.IsVisibleInTree();
}

// Runs fn on the window after the current message, if it still exists then.
void Later(WindowHandle h, std::function<void(Window&)> fn) {
  EventLoop::PostTask([h, fn = std::move(fn)] {
    if (Window* w = FromHandle(h)) fn(*w);
  });
}

// A click first activates its window and moves the focus to the control;
// false when the window that had the focus sent it back (a failed check on
// leaving a field), and the click does nothing more.
bool FocusAsClick(Window& w) {
  Window* top = w.TopLevel();
  if (ActiveWindow() != top && top->IsEnabled()) Activate(top);
  if (!IsWindow(w.Handle())) return false;
  if (!w.AcceptsFocus()) return true;
  SetFocus(&w);
  return FocusedWindow() == &w;
}

template <class T>
T* As(const Node& node) {
  return dynamic_cast<T*>(WindowOf(node));
}

int Columns(const ListView& v) {
  return std::max(1, static_cast<int>(v.Columns().size()));
}

// Chooses (or, open, as a double-click) an item of a list, drop-down list or table.
bool ChooseItem(const Node& item, bool open) {
  Window* w = WindowOf(item);
  if (!w || !Usable(*w)) return false;
  switch (KindOf(item)) {
    case Kind::Tab:
      Later(w->Handle(), [i = item.index](Window& c) {
        if (FocusAsClick(c)) static_cast<TabControl&>(c).SelectByUser(i);
      });
      return true;
    case Kind::ComboItem:
      if (open) return false;
      Later(w->Handle(), [i = item.index](Window& c) {
        auto& combo = static_cast<ComboBox&>(c);
        if (!FocusAsClick(c)) return;
        combo.ShowDropDown(false);
        combo.ChooseByUser(i);
      });
      return true;
    case Kind::ListItem:
      Later(w->Handle(), [i = item.index, open](Window& c) {
        auto& list = static_cast<ListBox&>(c);
        if (!FocusAsClick(c)) return;
        open ? list.OpenByUser(i) : list.ChooseByUser(i);
      });
      return true;
    case Kind::Cell: {
      const int row = item.index / Columns(static_cast<ListView&>(*w));
      Later(w->Handle(), [row, open](Window& c) {
        auto& view = static_cast<ListView&>(c);
        if (!FocusAsClick(c)) return;
        open ? view.OpenByUser(row) : view.ChooseByUser(row);
      });
      return true;
    }
    default:
      return false;
  }
}

// The number a spin button's field shows, if it shows one.
bool BuddyNumber(const UpDown& spin, int& value) {
  const Window* buddy = FromHandle(spin.Buddy());
  if (!buddy || buddy->Text().empty()) return false;
  const std::string& t = buddy->Text();
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size();
}

int SpinValue(const UpDown& spin) {
  int value = spin.Position();
  BuddyNumber(spin, value);
  return value;
}

// A spin button is clicked as its field: the focus goes there.
bool FocusSpin(UpDown& spin) {
  if (Window* buddy = FromHandle(spin.Buddy())) return FocusAsClick(*buddy);
  return FocusAsClick(spin);
}

// Whether the text could be typed into the edit in place of `replaced`
// bytes: every character typable, digits alone in a digits-only field, and
// the result within the field's limit. All or nothing.
bool Typable(const Edit& e, std::string_view text, std::size_t replaced) {
  if (e.IsReadOnly() || !Usable(e)) return false;
  if (BusText(text) != text) return false;  // malformed UTF-8 or a NUL
  Utf8Decoder decoder(text);
  char32_t c;
  while (decoder.Next(c)) {
    if (c < 0x20 || c == 0x7F) return false;
    if (e.IsDigitsOnly() && (c < U'0' || c > U'9')) return false;
  }
  const std::size_t kept = e.Text().size() - std::min(replaced, e.Text().size());
  return e.Limit() == 0 || kept + text.size() <= e.Limit();
}

// Replaces a range of characters as the user does: selects it, then types
// the text character by character (or presses Delete when there is none),
// each going through the edit's own procedure and its dialog's handlers.
void TypeOver(WindowHandle h, TextRange range, std::string text) {
  Later(h, [range, text = std::move(text)](Window& w) {
    auto& e = static_cast<Edit&>(w);
    const CharText chars(e.Text());
    const TextRange r = chars.ClampRange(range.start, range.end);
    e.SetSelection(chars.ByteOf(r.start), chars.ByteOf(r.end));
    const WindowHandle handle = e.Handle();
    if (text.empty()) {
      if (r.start != r.end) Send(handle, msg::KeyDown, static_cast<WParam>(Key::Delete), 0);
      return;
    }
    Utf8Decoder decoder(text);
    char32_t c;
    while (decoder.Next(c) && IsWindow(handle)) Send(handle, msg::Char, static_cast<WParam>(c), 0);
  });
}

Edit* EditOf(const Node& node) {
  return KindOf(node) == Kind::Text ? As<Edit>(node) : nullptr;
}

}  // namespace

std::vector<ActionInfo> ActionsOf(const Node& node) {
  switch (KindOf(node)) {
    case Kind::PushButton:
      return {{"press", "Presses the button"}};
    case Kind::CheckBox:
      return {{"toggle", "Checks or unchecks the box"}};
    case Kind::RadioButton:
      return {{"click", "Chooses this option"}};
    case Kind::Tab:
      return {{"switch", "Shows this tab's page"}};
    case Kind::ComboBox:
      return {{"open", "Opens the list"}, {"close", "Closes the list"}};
    case Kind::ComboItem:
      return {{"click", "Chooses this item"}};
    case Kind::ListItem:
    case Kind::Cell:
      return {{"click", "Chooses this item"}, {"activate", "Opens this item, as a double-click"}};
    case Kind::SpinButton:
      return {{"increment", "Steps up"}, {"decrement", "Steps down"}};
    default:
      return {};
  }
}

bool DoAction(const Node& node, int index) {
  const Kind kind = KindOf(node);
  if (index < 0 || index >= static_cast<int>(ActionsOf(node).size())) return false;
  Window* w = WindowOf(node);
  switch (kind) {
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
      if (!Usable(*w)) return false;
      Later(w->Handle(), [](Window& b) {
        if (FocusAsClick(b)) static_cast<Button&>(b).Click();
      });
      return true;
    case Kind::ComboBox:
      if (!Usable(*w)) return false;
      Later(w->Handle(), [open = index == 0](Window& c) {
        if (open && !FocusAsClick(c)) return;
        static_cast<ComboBox&>(c).ShowDropDown(open);
      });
      return true;
    case Kind::SpinButton:
      if (!Usable(*w)) return false;
      Later(w->Handle(), [step = index == 0 ? 1 : -1](Window& s) {
        auto& spin = static_cast<UpDown&>(s);
        if (FocusSpin(spin) && IsWindow(s.Handle())) spin.Step(step);
      });
      return true;
    case Kind::Tab:
    case Kind::ComboItem:
    case Kind::ListItem:
    case Kind::Cell:
      return ChooseItem(node, index == 1);
    default:
      return false;
  }
}

bool SelectChild(const Node& container, int childIndex) {
  switch (KindOf(container)) {
    case Kind::ComboBox:
      if (childIndex < 0 || childIndex >= ItemCount(container)) return false;
      return ChooseItem({container.window, Node::Part::Item, childIndex}, false);
    case Kind::Table: {
      // The column headers come first among the children.
      const int columns = TableColumns(container);
      if (childIndex < columns) return false;
      const std::optional<Node> cell = ChildAt(container, childIndex);
      return cell && ChooseItem(*cell, false);
    }
    case Kind::TabList:
    case Kind::List:
    case Kind::ComboList: {
      const std::optional<Node> item = ChildAt(container, childIndex);
      return item && item->part == Node::Part::Item && ChooseItem(*item, false);
    }
    default:
      return false;
  }
}

bool GrabFocus(const Node& node) {
  Window* w = WindowOf(node);
  if (!w) return false;
  switch (KindOf(node)) {
    case Kind::Dialog:
    case Kind::Alert:
      if (!w->IsEnabled() || !w->IsVisible()) return false;
      Later(w->Handle(), [](Window& top) { Activate(&top); });
      return true;
    case Kind::ListItem:
    case Kind::Cell:
      return ChooseItem(node, false);
    case Kind::Tab:
      if (!Usable(*w)) return false;
      Later(w->Handle(), [](Window& tabs) { FocusAsClick(tabs); });
      return true;
    case Kind::None:
    case Kind::ComboItem:
    case Kind::ComboList:
    case Kind::ColumnHeader:
      return false;
    default:
      if (node.part != Node::Part::Window || !w->AcceptsFocus() || !Usable(*w)) return false;
      Later(w->Handle(), [](Window& c) { FocusAsClick(c); });
      return true;
  }
}

double ValueOf(const Node& node) {
  if (auto* t = KindOf(node) == Kind::Slider ? As<Trackbar>(node) : nullptr) return t->Position();
  if (auto* s = KindOf(node) == Kind::SpinButton ? As<UpDown>(node) : nullptr) return SpinValue(*s);
  return 0;
}

double MinimumOf(const Node& node) {
  if (auto* t = KindOf(node) == Kind::Slider ? As<Trackbar>(node) : nullptr) return t->Minimum();
  if (auto* s = KindOf(node) == Kind::SpinButton ? As<UpDown>(node) : nullptr)
    return std::min(s->Minimum(), s->Maximum());
  return 0;
}

double MaximumOf(const Node& node) {
  if (auto* t = KindOf(node) == Kind::Slider ? As<Trackbar>(node) : nullptr) return t->Maximum();
  if (auto* s = KindOf(node) == Kind::SpinButton ? As<UpDown>(node) : nullptr)
    return std::max(s->Minimum(), s->Maximum());
  return 0;
}

bool SetValue(const Node& node, double value) {
  if (!std::isfinite(value)) return false;
  Window* w = WindowOf(node);
  if (!w || !Usable(*w)) return false;
  const long target = std::lround(std::clamp(value, -1e9, 1e9));
  if (KindOf(node) == Kind::Slider) {
    Later(w->Handle(), [target](Window& c) {
      if (FocusAsClick(c)) static_cast<Trackbar&>(c).MoveByUser(static_cast<int>(target));
    });
    return true;
  }
  if (KindOf(node) != Kind::SpinButton) return false;
  // Step by step, as the arrows do, so that the field's own rules apply to each step.
  Later(w->Handle(), [target](Window& c) {
    auto& spin = static_cast<UpDown&>(c);
    if (!FocusSpin(spin)) return;
    const WindowHandle h = c.Handle();
    for (int n = 0; n < kMaxSteps && IsWindow(h); ++n) {
      const int now = SpinValue(spin);
      if (now == target) break;
      spin.Step(target > now ? 1 : -1);
      if (IsWindow(h) && SpinValue(spin) == now) break;  // it went no further
    }
  });
  return true;
}

bool SetTextContents(const Node& node, std::string_view text) {
  Edit* e = EditOf(node);
  if (!e || !Typable(*e, text, e->Text().size())) return false;
  // Typing nothing over nothing changes nothing, as the keys would not.
  if (text.empty() && e->Text().empty()) return true;
  TypeOver(e->Handle(), {0, -1}, std::string(text));
  return true;
}

bool InsertText(const Node& node, int position, std::string_view text) {
  Edit* e = EditOf(node);
  if (!e || !Typable(*e, text, 0)) return false;
  if (text.empty()) return true;
  const int at = CharText(e->Text()).Clamp(position);
  TypeOver(e->Handle(), {at, at}, std::string(text));
  return true;
}

bool DeleteText(const Node& node, int start, int end) {
  Edit* e = EditOf(node);
  if (!e || e->IsReadOnly() || !Usable(*e)) return false;
  const TextRange r = CharText(e->Text()).ClampRange(start, end);
  if (r.start != r.end) TypeOver(e->Handle(), r, {});
  return true;
}

bool CopyText(const Node& node, int start, int end) {
  Edit* e = EditOf(node);
  if (!e) return false;
  const CharText chars(e->Text());
  const std::string text = chars.Slice(chars.ClampRange(start, end));
  if (!text.empty()) ActiveClipboard().Offer(text);
  return true;
}

bool CutText(const Node& node, int start, int end) {
  Edit* e = EditOf(node);
  if (!e || e->IsReadOnly() || !Usable(*e)) return false;
  CopyText(node, start, end);
  return DeleteText(node, start, end);
}

bool PasteText(const Node& node, int position) {
  Edit* e = EditOf(node);
  if (!e || e->IsReadOnly() || !Usable(*e)) return false;
  Later(e->Handle(), [position](Window& w) {
    auto& edit = static_cast<Edit&>(w);
    const CharText chars(edit.Text());
    const std::size_t at = chars.ByteOf(position);
    edit.SetSelection(at, at);
    const WindowHandle h = w.Handle();
    // As the paste command: the field's own rules cut or refuse the text.
    ActiveClipboard().Request([h](std::optional<std::string> text) {
      if (auto* target = dynamic_cast<Edit*>(FromHandle(h)); target && text) {
        target->Paste(std::move(*text));
      }
    });
  });
  return true;
}

int CaretOf(const Node& node) {
  Edit* e = EditOf(node);
  if (!e) return 0;
  return CharText(e->Text()).OffsetOfByte(e->Selection().end);
}

bool SetCaret(const Node& node, int offset) {
  Edit* e = EditOf(node);
  if (!e) return false;
  const std::size_t at = CharText(e->Text()).ByteOf(offset);
  e->SetSelection(at, at);
  return true;
}

bool SelectionOf(const Node& node, int& start, int& end) {
  Edit* e = EditOf(node);
  if (!e || e->Selection().start == e->Selection().end) return false;
  const CharText chars(e->Text());
  const int a = chars.OffsetOfByte(e->Selection().start);
  const int b = chars.OffsetOfByte(e->Selection().end);
  start = std::min(a, b);
  end = std::max(a, b);
  return true;
}

bool SetTextSelection(const Node& node, int start, int end) {
  Edit* e = EditOf(node);
  if (!e) return false;
  const CharText chars(e->Text());
  const TextRange r = chars.ClampRange(start, end);
  e->SetSelection(chars.ByteOf(r.start), chars.ByteOf(r.end));
  return true;
}

}  // namespace csu::ui::a11y
