#include "ui/dialog/KeyboardNavigation.h"

#include <algorithm>

#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/TabControl.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

namespace {

bool Usable(const Window& w) {
  return w.IsVisible() && w.IsEnabled();
}

// Every usable window that takes the focus, in tree order. `keep` is listed
// even when it is not usable (the focus may sit on a button that was disabled
// after its click), so that Tab goes on from where the focus is.
void CollectFocusable(Window& w, std::vector<Window*>& out, const Window* keep = nullptr) {
  for (Window* c : w.Children()) {
    bool usable = Usable(*c);
    if (c == keep || (usable && c->AcceptsFocus())) out.push_back(c);
    if (usable) CollectFocusable(*c, out, keep);
  }
}

// In a radio group only the checked button takes the focus.
Window* RedirectIntoRadioGroup(Window* target) {
  auto* b = dynamic_cast<Button*>(target);
  if (!b || !b->IsRadio()) return target;
  for (Button* m : b->GroupMembers()) {
    if (m->IsRadio() && m->IsChecked() && Usable(*m)) return m;
  }
  return target;
}

void FocusByKeyboard(Window* target) {
  SetFocus(target);
  // An edit entered with the keyboard shows its whole text selected.
  if (auto* e = dynamic_cast<Edit*>(target); e && FocusedWindow() == e) e->SelectAll();
}

bool TakesFocusByTab(const Window& w) {
  return w.HasStyle(style::TabStop) && w.AcceptsFocus() && w.IsVisibleInTree() &&
         w.IsEnabledInTree();
}

// Every window of the tree in tree order, usable or not.
void CollectAll(Window& w, std::vector<Window*>& out) {
  for (Window* c : w.Children()) {
    out.push_back(c);
    CollectAll(*c, out);
  }
}

// The first tab stop shown on the tab control's page area: the controls of
// a page that is a child of the control, or those a dialog lays over it.
Window* FirstTabStopOnPage(Window& root, const TabControl& tabs) {
  const Point origin = tabs.OriginInTopLevel();
  const Rect area = tabs.DisplayArea().Translated(origin.x, origin.y);
  for (Window* w : TabStops(root)) {
    if (w != &tabs && area.Contains(w->BoundsInTopLevel().Center()))
      return RedirectIntoRadioGroup(w);
  }
  return nullptr;
}

}  // namespace

std::vector<Window*> TabStops(Window& root) {
  std::vector<Window*> all;
  CollectFocusable(root, all);
  std::vector<Window*> stops;
  for (Window* w : all) {
    if (w->HasStyle(style::TabStop)) stops.push_back(w);
  }
  return stops;
}

void FocusFirstTabStop(Window& root) {
  std::vector<Window*> stops = TabStops(root);
  if (!stops.empty()) FocusByKeyboard(RedirectIntoRadioGroup(stops.front()));
}

void MoveToNextTabStop(Window& root, Window& focus, bool backwards) {
  std::vector<Window*> all;
  CollectFocusable(root, all, &focus);
  if (all.empty()) return;
  auto it = std::find(all.begin(), all.end(), &focus);
  const int n = static_cast<int>(all.size());
  int pos = it == all.end() ? (backwards ? 0 : n - 1) : static_cast<int>(it - all.begin());
  for (int step = 1; step <= n; ++step) {
    int i = ((pos + (backwards ? -step : step)) % n + n) % n;
    Window* candidate = all[static_cast<std::size_t>(i)];
    if (!candidate->HasStyle(style::TabStop) || !Usable(*candidate) ||
        !candidate->IsVisibleInTree())
      continue;
    Window* target = RedirectIntoRadioGroup(candidate);
    // Tabbing within one radio group goes on past it.
    if (target == &focus && candidate != &focus) continue;
    FocusByKeyboard(target);
    return;
  }
}

void MoveWithinGroup(Window& focus, bool backwards) {
  Window* parent = focus.Parent();
  if (!parent || focus.IsTopLevel()) return;
  const auto& siblings = parent->Children();
  auto me = std::find(siblings.begin(), siblings.end(), &focus);
  if (me == siblings.end()) return;
  std::size_t first = static_cast<std::size_t>(me - siblings.begin());
  while (first > 0 && !siblings[first]->HasStyle(style::Group)) --first;
  std::vector<Window*> group;
  for (std::size_t i = first; i < siblings.size(); ++i) {
    if (i > first && siblings[i]->HasStyle(style::Group)) break;
    group.push_back(siblings[i]);
  }
  auto at = std::find(group.begin(), group.end(), &focus);
  const int n = static_cast<int>(group.size());
  int pos = static_cast<int>(at - group.begin());
  for (int step = 1; step < n; ++step) {
    Window* c = group[static_cast<std::size_t>(((pos + (backwards ? -step : step)) % n + n) % n)];
    if (!Usable(*c) || !c->AcceptsFocus()) continue;
    SetFocus(c);
    // Moving onto an automatic radio button checks it, as a click would.
    if (auto* b = dynamic_cast<Button*>(c);
        b && b->Kind() == ButtonKind::AutoRadio && !b->IsChecked())
      b->Click();
    return;
  }
}

void MoveFocusOn(Window& root, Window& focus) {
  std::vector<Window*> all;
  CollectAll(root, all);
  const auto it = std::find(all.begin(), all.end(), &focus);
  const std::size_t n = all.size();
  const std::size_t pos = it == all.end() ? n - 1 : static_cast<std::size_t>(it - all.begin());
  for (std::size_t step = 1; step <= n; ++step) {
    Window* candidate = all[(pos + step) % n];
    if (candidate == &focus || !TakesFocusByTab(*candidate)) continue;
    FocusByKeyboard(RedirectIntoRadioGroup(candidate));
    return;
  }
  SetFocus(&root);
}

void ChangeTabByKeyboard(Window& root, TabControl& tabs, Window& focus, bool backwards) {
  const int n = tabs.Count();
  const int next = (std::max(tabs.Selection(), 0) + (backwards ? n - 1 : 1)) % n;
  if (next == tabs.Selection()) return;
  const WindowHandle tabsHandle = tabs.Handle();
  const WindowHandle was = focus.Handle();
  const bool fromTabs = &focus == &tabs;
  if (!fromTabs) {
    SetFocus(&tabs);
    if (FocusedWindow() != &tabs) return;  // sent back: the window's check failed
  }
  const bool changed = tabs.SelectByUser(next);
  // The tab control keeps the focus it had; a handler that moved it knew why.
  if (fromTabs || !IsWindow(tabsHandle) || FocusedWindow() != &tabs) return;
  if (!changed) {
    // Refused: the keys go on where they were.
    if (Window* w = FromHandle(was); w && w->IsVisibleInTree() && w->IsEnabledInTree()) SetFocus(w);
    return;
  }
  if (Window* first = FirstTabStopOnPage(root, tabs)) FocusByKeyboard(first);
}

}  // namespace csu::ui
