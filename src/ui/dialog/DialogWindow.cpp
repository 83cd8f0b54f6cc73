/*
 * Hands a dialog window's messages to its Dialog object and turns key presses into focus moves,
 * button clicks and command messages. TranslateKey asks the dialog's shortcuts first, then handles
 * Ctrl+Tab, then lets the focused control claim the key, and applies the navigation rules last;
 * true means the key was used up.
 */
#include "ui/dialog/DialogWindow.h"

#include "ui/controls/Button.h"
#include "ui/controls/TabControl.h"
#include "ui/core/Messaging.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/KeyboardNavigation.h"

namespace csu::ui {

namespace {

TabControl* FirstTabControl(Window& w) {
  for (Window* c : w.Children()) {
    if (!c->IsVisible()) continue;
    if (auto* t = dynamic_cast<TabControl*>(c); t && t->IsEnabled()) return t;
    // A disabled tab control is not returned, but its visible children are still searched.
    if (TabControl* t = FirstTabControl(*c)) return t;
  }
  return nullptr;
}

}  // namespace

DialogWindow* EnclosingDialog(Window* w) {
  for (; w; w = w->Parent()) {
    if (auto* d = dynamic_cast<DialogWindow*>(w)) return d;
    // Tested after the cast, so a top-level dialog is itself found before the walk stops.
    if (w->IsTopLevel()) break;
  }
  return nullptr;
}

LResult DialogWindow::HandleMessage(const Message& m) {
  if (!dialog_) return DefaultProcessing(m);
  Dialog* d = dialog_;
  LResult r = d->HandleMessage(m);
  // Compared again because handling the message may have changed dialog_; WindowGone must follow
  // the dialog's own Destroy handling.
  if (m.id == msg::Destroy && dialog_ == d) d->WindowGone();
  return r;
}

void DialogWindow::MoveFocusFromUnusable(Window& focus) {
  MoveFocusOn(*this, focus);
}

LResult DialogWindow::DefaultProcessing(const Message& m) {
  return Window::HandleMessage(m);
}

bool DialogWindow::TranslateKey(Window& focus, Key key, Modifiers mods) {
  if (dialog_ && dialog_->OnShortcut(focus, key, mods)) return true;
  const bool ctrl = HasModifier(mods, Modifiers::Control);
  const bool shift = HasModifier(mods, Modifiers::Shift);
  if (HasModifier(mods, Modifiers::Alt)) return false;
  if (key == Key::Tab && ctrl) {
    if (TabControl* tabs = FirstTabControl(*this); tabs && tabs->Count() > 0)
      ChangeTabByKeyboard(*this, *tabs, focus, shift);
    // Used up even without a tab control, so Ctrl+Tab never acts as plain Tab.
    return true;
  }
  if (&focus != this && focus.WantsKey(key, mods)) return false;
  auto command = [&](int id) {
    // With the focus inside a nested page, the command goes to that page's window rather than this
    // one.
    DialogWindow* target = EnclosingDialog(&focus);
    if (!target) target = this;
    Send(target->Handle(), CommandMessage(id));
  };
  switch (key) {
    case Key::Tab:
      if (&focus == this) {
        FocusFirstTabStop(*this);
      } else {
        MoveToNextTabStop(*this, focus, shift);
      }
      return true;
    case Key::Left:
    case Key::Up:
    case Key::Right:
    case Key::Down:
      // Arrows count as used even when the focus cannot move.
      if (&focus != this) MoveWithinGroup(focus, key == Key::Left || key == Key::Up);
      return true;
    case Key::Enter:
      if (auto* b = dynamic_cast<Button*>(&focus); b && b->IsPushButton()) {
        b->Click();
      } else {
        command(1);
      }
      return true;
    case Key::Escape:
      command(2);
      return true;
    case Key::F1: {
      DialogWindow* target = EnclosingDialog(&focus);
      if (!target) target = this;
      Send(target->Handle(), msg::Help, focus.Handle(), focus.Id());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace csu::ui
