#include "ui/dialog/KeyboardNavigation.h"

#include <algorithm>

#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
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

}  // namespace csu::ui
