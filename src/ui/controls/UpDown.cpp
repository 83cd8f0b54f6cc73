/*
 * Steps a number up or down from two arrow halves and can write it into a buddy window. A press
 * first moves the focus to the buddy, then takes the capture, starts the repeat timer and calls
 * Step; timer ticks call Step again until the button is released or the capture is lost. Step asks
 * the parent before it changes the position. An Edit buddy also holds a link back to this control,
 * which SetBuddy and the Destroy message keep in order.
 */
#include "ui/controls/UpDown.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ui/controls/Edit.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

// The ends are kept as given, since a minimum above the maximum reverses the arrows in Step.
void UpDown::SetRange(int minimum, int maximum) {
  min_ = minimum;
  max_ = maximum;
  SetPosition(pos_);
}

void UpDown::SetPosition(int position) {
  int lo = std::min(min_, max_);
  int hi = std::max(min_, max_);
  const int before = std::exchange(pos_, std::clamp(position, lo, hi));
  Invalidate();
  if (before != pos_) ReportWindowChange(*this, WindowChange::Value);
}

bool UpDown::SetBase(int base) {
  if (base != 10 && base != 16) return false;
  base_ = base;
  return true;
}

WindowHandle UpDown::SetBuddy(WindowHandle buddy) {
  WindowHandle old = buddy_;
  // Clears the old Edit's link only if it still points here, as another control may have taken
  // that Edit over.
  if (auto* e = FromHandleAs<Edit>(old); e && e->BuddyUpDown() == this) e->SetBuddyUpDown(0);
  buddy_ = FromHandle(buddy) ? buddy : 0;
  if (auto* e = FromHandleAs<Edit>(buddy_)) e->SetBuddyUpDown(Handle());
  return old;
}

void UpDown::Step(int delta) {
  if (!IsEnabledInTree() || delta == 0) return;
  NotifyEvent e;
  e.position = pos_;
  e.delta = delta;
  // The parent may do the stepping itself and keep this control's position.
  if (NotifyParent(Notification::Delta, e) != 0) return;
  // The parent's Delta handler can destroy this window, so the handle is checked again before the
  // step goes on.
  if (!IsWindow(Handle())) return;
  int lo = std::min(min_, max_);
  int hi = std::max(min_, max_);
  // With a range of 10 to 0, an up step from 5 gives 4.
  int next = pos_ + (min_ <= max_ ? delta : -delta);
  // Wrapping lands on the opposite end whatever the overshoot: in 0 to 100, a delta of 5 from 98
  // gives 103, then 0.
  if (next > hi) next = HasStyle(style::UpDownWrap) ? lo : hi;
  if (next < lo) next = HasStyle(style::UpDownWrap) ? hi : lo;
  if (next == pos_) return;
  pos_ = next;
  Invalidate();
  ReportWindowChange(*this, WindowChange::Value);
  if (HasStyle(style::UpDownSetBuddyText)) {
    if (Window* b = FromHandle(buddy_)) {
      char text[24];
      std::snprintf(text, sizeof text, base_ == 16 ? "0x%04X" : "%d", pos_);
      b->SetText(text);
    }
  }
}

UpDown::Part UpDown::PartAt(Point p) const {
  if (!ClientRect().Contains(p)) return Part::None;
  // Splits at the same half as PartRect; at width 15 the down arrow has x 0 to 6 and the up arrow
  // 7 to 14.
  if (HasStyle(style::UpDownHorizontal)) return p.x >= Bounds().width / 2 ? Part::Up : Part::Down;
  return p.y < Bounds().height / 2 ? Part::Up : Part::Down;
}

Rect UpDown::PartRect(Part part) const {
  int w = Bounds().width;
  int h = Bounds().height;
  if (part == Part::None) return {};
  if (HasStyle(style::UpDownHorizontal)) {
    return part == Part::Up ? Rect{w / 2, 0, w - w / 2, h} : Rect{0, 0, w / 2, h};
  }
  return part == Part::Up ? Rect{0, 0, w, h / 2} : Rect{0, h / 2, w, h - h / 2};
}

LResult UpDown::HandleMessage(const Message& m) {
  switch (m.id) {
    case msg::MouseDown:
    case msg::DoubleClick: {
      Part part = PartAt(UnpackPoint(m.lParam));
      if (part == Part::None || MouseButtonOf(m.wParam) != MouseButton::Left) return 0;
      // The click focuses the buddy first; when the window that had the focus
      // sends it back (its check failed), the click does nothing.
      if (Window* buddy = FromHandle(buddy_); buddy && buddy->IsEnabledInTree()) {
        SetFocus(buddy);
        if (FocusedWindow() != buddy || !IsWindow(Handle())) return 0;
      }
      pressed_ = part;
      pointerOnPressed_ = true;
      SetCapture(this);
      Invalidate();
      repeat_.Start(Handle());
      // Step comes last because the parent may destroy this window during it, and no member is
      // touched afterwards.
      Step(part == Part::Up ? 1 : -1);
      return 0;
    }
    case msg::MouseMove:
      if (pressed_ != Part::None) {
        bool on = PartAt(UnpackPoint(m.lParam)) == pressed_;
        if (on != pointerOnPressed_) {
          pointerOnPressed_ = on;
          Invalidate();
        }
      }
      return 0;
    case msg::Timer:
      if (!repeat_.IsTick(Handle(), m.wParam)) return Window::HandleMessage(m);
      // Ticks go on while the pointer is off the arrow but do not step, so moving back resumes the
      // repeat.
      if (pressed_ != Part::None && pointerOnPressed_) Step(pressed_ == Part::Up ? 1 : -1);
      return 0;
    case msg::MouseUp:
      if (pressed_ != Part::None) {
        pressed_ = Part::None;
        repeat_.Stop(Handle());
        if (CaptureWindow() == this) ReleaseCapture();
        Invalidate();
      }
      return 0;
    case msg::CaptureLost:
      pressed_ = Part::None;
      repeat_.Stop(Handle());
      Invalidate();
      return 0;
    case msg::Destroy:
      // Without this the Edit would keep the handle of a destroyed control.
      if (auto* e = FromHandleAs<Edit>(buddy_); e && e->BuddyUpDown() == this) e->SetBuddyUpDown(0);
      return 0;
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
