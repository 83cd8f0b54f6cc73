/*
 * One class acts as push button, check box, radio button or group box, according to the kind held
 * in its style bits. HandleMessage turns a mouse press and release, or the space key, into Click.
 * Click updates the check state for the automatic kinds and then notifies the parent. During a
 * mouse press tracking_ says that a press is under way, and pressed_ whether the button looks
 * pushed in.
 */
#include "ui/controls/Button.h"

#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Bitmap.h"

namespace csu::ui {

ButtonKind Button::Kind() const {
  uint32_t k = Style() & style::ButtonKindMask;
  // A value beyond the last kind is treated as a plain push button.
  return k <= style::ButtonGroupBox ? static_cast<ButtonKind>(k) : ButtonKind::Push;
}

void Button::SetKind(ButtonKind kind) {
  ModifyStyle(style::ButtonKindMask, static_cast<uint32_t>(kind));
  // A kind without a third state cannot stay indeterminate.
  if (check_ == CheckState::Indeterminate && kind != ButtonKind::ThreeState &&
      kind != ButtonKind::AutoThreeState) {
    check_ = CheckState::Checked;
  }
}

bool Button::IsPushButton() const {
  return Kind() == ButtonKind::Push || Kind() == ButtonKind::DefaultPush;
}

bool Button::IsCheckable() const {
  ButtonKind k = Kind();
  return k == ButtonKind::CheckBox || k == ButtonKind::AutoCheckBox ||
         k == ButtonKind::ThreeState || k == ButtonKind::AutoThreeState;
}

bool Button::IsRadio() const {
  return Kind() == ButtonKind::Radio || Kind() == ButtonKind::AutoRadio;
}

void Button::SetCheck(CheckState state) {
  if (state == CheckState::Indeterminate && Kind() != ButtonKind::ThreeState &&
      Kind() != ButtonKind::AutoThreeState) {
    state = CheckState::Checked;
  }
  // Compared after the adjustment above, so asking a checked two-state box for Indeterminate
  // changes and reports nothing.
  if (state == check_) return;
  check_ = state;
  Invalidate();
  ReportWindowChange(*this, WindowChange::Check);
}

void Button::Click() {
  if (!IsEnabledInTree() || Kind() == ButtonKind::GroupBox) return;
  switch (Kind()) {
    case ButtonKind::AutoCheckBox:
      SetCheck(check_ == CheckState::Checked ? CheckState::Unchecked : CheckState::Checked);
      break;
    case ButtonKind::AutoThreeState:
      SetCheck(check_ == CheckState::Unchecked ? CheckState::Checked
               : check_ == CheckState::Checked ? CheckState::Indeterminate
                                               : CheckState::Unchecked);
      break;
    case ButtonKind::AutoRadio:
      // The others are cleared first, so the old and the new choice are not both checked when a
      // change is reported.
      for (Button* b : GroupMembers()) {
        if (b != this && b->IsRadio()) b->SetCheck(CheckState::Unchecked);
      }
      SetCheck(CheckState::Checked);
      break;
    // The kinds that are not automatic keep their state; the parent gets the notification and may
    // set it.
    default:
      break;
  }
  NotifyParent(Notification::Clicked);
}

std::shared_ptr<const Bitmap> Button::SetImage(std::shared_ptr<const Bitmap> image) {
  // After the swap the parameter holds the former image, which goes back to the caller.
  std::swap(image_, image);
  Invalidate();
  return image;
}

std::vector<Button*> Button::GroupMembers() const {
  std::vector<Button*> out;
  if (!Parent()) return out;
  const auto& siblings = Parent()->Children();
  std::size_t me = 0;
  while (me < siblings.size() && siblings[me] != this) ++me;
  std::size_t first = me;
  while (first > 0 && !siblings[first]->HasStyle(style::Group)) --first;
  for (std::size_t i = first; i < siblings.size(); ++i) {
    if (i > first && siblings[i]->HasStyle(style::Group)) break;
    if (auto* b = dynamic_cast<Button*>(siblings[i])) out.push_back(b);
  }
  return out;
}

bool Button::AcceptsFocus() const {
  return Kind() != ButtonKind::GroupBox;
}

bool Button::WantsKey(Key key, Modifiers) const {
  return key == Key::Space;
}

bool Button::IsTransparentToMouse() const {
  return Kind() == ButtonKind::GroupBox;
}

void Button::SetPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  Invalidate();
}

LResult Button::HandleMessage(const Message& m) {
  switch (m.id) {
    case msg::MouseDown:
    // The second press of a fast pair counts as a press of its own.
    case msg::DoubleClick:
      if (MouseButtonOf(m.wParam) != MouseButton::Left || Kind() == ButtonKind::GroupBox) return 0;
      SetFocus(this);
      // The window that had the focus sent it back (its check failed): no press.
      if (FocusedWindow() != this) return 0;
      SetCapture(this);
      tracking_ = true;
      SetPressed(true);
      return 0;
    case msg::MouseMove:
      // Dragging off the button lifts it and dragging back pushes it in again, as the capture
      // keeps the moves coming.
      if (tracking_) SetPressed(ClientRect().Contains(UnpackPoint(m.lParam)));
      return 0;
    case msg::MouseUp:
      if (!tracking_) return 0;
      // Tracking ends before the capture is released, and the click comes last, when the press is
      // fully undone. A release outside the button clicks nothing.
      tracking_ = false;
      ReleaseCapture();
      SetPressed(false);
      if (ClientRect().Contains(UnpackPoint(m.lParam))) Click();
      return 0;
    // Losing the capture cancels the press; a later MouseUp finds tracking_ false and is ignored.
    case msg::CaptureLost:
      tracking_ = false;
      SetPressed(false);
      return 0;
    case msg::KeyDown:
      if (static_cast<Key>(m.wParam) == Key::Space) Click();
      return 0;
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
