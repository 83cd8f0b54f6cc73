// Routing of user input to windows: hit-testing and capture for the mouse,
// the focus and the top-level window's keyboard rules for keys.

#include <algorithm>

#include "ui/core/CoreState.h"
#include "ui/core/Messaging.h"
#include "ui/core/Popup.h"
#include "ui/core/WindowTable.h"

namespace csu::ui::detail {

namespace {

// The deepest window under p (in w's client coordinates). A disabled child
// takes no mouse input: the search goes on with the siblings below it (a
// disabled frame drawn around fields lets the fields have their clicks) and
// ends at the parent. A child transparent to the mouse, as a whole or at that
// point, is passed over too.
Window* HitTest(Window* w, Point p) {
  for (Window* child : w->Children()) {
    if (!child->IsVisible() || !child->Bounds().Contains(p)) continue;
    if (child->IsTransparentToMouse()) continue;
    if (!child->IsEnabled()) continue;
    const Point local{p.x - child->Bounds().x, p.y - child->Bounds().y};
    Window* hit = HitTest(child, local);
    if (hit == child && child->IsTransparentToMouseAt(local)) continue;
    return hit;
  }
  return w;
}

Point ToLocal(const Window& w, Point inTopLevel) {
  Point o = w.OriginInTopLevel();
  return {inTopLevel.x - o.x, inTopLevel.y - o.y};
}

void RouteMouse(Window* top, const InputEvent& e) {
  auto& s = State();
  Window* target = CaptureWindow();
  if (!target) {
    if (!top->IsVisible() || !top->IsEnabled()) return;
    target = HitTest(top, e.position);
  } else if (target->TopLevel() != top) {
    // Positions from another top-level window are translated through the screen.
    Rect from = top->Bounds();
    Rect to = target->TopLevel()->Bounds();
    InputEvent moved = e;
    moved.position = {e.position.x + from.x - to.x, e.position.y + from.y - to.y};
    moved.window = target->TopLevel()->Handle();
    RouteMouse(target->TopLevel(), moved);
    return;
  }
  Point local = ToLocal(*target, e.position);
  WParam buttons = PackMouse(e.button, e.modifiers);
  switch (e.kind) {
    case InputKind::MouseDown:
      if (ActiveWindow() != top && top->IsEnabled()) Activate(top);
      if (!IsWindow(target->Handle())) return;
      Send(target->Handle(), e.clickCount >= 2 ? msg::DoubleClick : msg::MouseDown, buttons,
           PackPoint(local));
      break;
    case InputKind::MouseUp:
      Send(target->Handle(), msg::MouseUp, buttons, PackPoint(local));
      break;
    case InputKind::Wheel: {
      // The wheel scrolls the window under the pointer, or the nearest one above it that scrolls;
      // with Shift it scrolls sideways where something can, and upright elsewhere.
      auto scroll = [&](uint32_t id) {
        for (Window* w = target; w; w = w->IsTopLevel() ? nullptr : w->Parent()) {
          if (Send(w->Handle(), id, static_cast<WParam>(static_cast<LParam>(e.wheel)),
                   PackPoint(ToLocal(*w, e.position))) != 0) {
            return true;
          }
        }
        return false;
      };
      if (!HasModifier(e.modifiers, Modifiers::Shift) || !scroll(msg::WheelSideways))
        scroll(msg::Wheel);
      break;
    }
    case InputKind::MouseMove: {
      if (s.hover && s.hover != target->Handle()) Send(s.hover, msg::MouseLeave);
      s.hover = target->Handle();
      WindowHandle h = target->Handle();
      if (target->HasStyle(style::ReportMouseMove)) {
        NotifyEvent details;
        details.point = local;
        target->NotifyParent(Notification::MouseMoved, details);
      }
      Send(h, msg::MouseMove, buttons, PackPoint(local));
      break;
    }
    default:
      break;
  }
}

void RouteKey(Window* top, const InputEvent& e) {
  if (!top->IsVisible() || !top->IsEnabled()) return;
  KeepFocusUsable();
  if (!IsWindow(top->Handle())) return;
  Window* focus = FocusedWindow();
  if (!focus || focus->TopLevel() != top) focus = top;
  WindowHandle fh = focus->Handle();
  switch (e.kind) {
    case InputKind::KeyDown:
      if (top->TranslateKey(*focus, e.key, e.modifiers)) return;
      Send(fh, msg::KeyDown, static_cast<WParam>(e.key), static_cast<LParam>(e.modifiers));
      break;
    case InputKind::KeyUp:
      Send(fh, msg::KeyUp, static_cast<WParam>(e.key), static_cast<LParam>(e.modifiers));
      break;
    case InputKind::Char:
      Send(fh, msg::Char, static_cast<WParam>(e.codepoint), static_cast<LParam>(e.modifiers));
      break;
    default:
      break;
  }
}

}  // namespace

void RouteInput(const InputEvent& e) {
  if (e.kind == InputKind::DismissPopup) {
    DismissPopup();
    return;
  }
  Window* top = FromHandle(e.window);
  if (top) top = top->TopLevel();
  const bool key =
      e.kind == InputKind::KeyDown || e.kind == InputKind::KeyUp || e.kind == InputKind::Char;
  // Keys that name no window go to the active one. Those that name a window
  // that has gone belong to it: the character and the release of a key whose
  // press closed a message box must not reach the window below it.
  if (!top && key && e.window == 0) top = ActiveWindow();
  if (!top) return;
  switch (e.kind) {
    case InputKind::MouseDown:
    case InputKind::MouseUp:
    case InputKind::MouseMove:
    case InputKind::Wheel:
      RouteMouse(top, e);
      break;
    case InputKind::MouseLeave:
      if (State().hover) Send(State().hover, msg::MouseLeave);
      State().hover = 0;
      break;
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::Char:
      RouteKey(top, e);
      break;
    case InputKind::Close:
      if (top->HasStyle(style::CloseBox) && top->IsEnabled()) Send(top->Handle(), msg::Close);
      break;
    case InputKind::Activate:
      if (top->IsEnabled()) Activate(top);
      break;
    case InputKind::Resize:
      if (top->HasStyle(style::Sizable) && e.size.width > 0 && e.size.height > 0) {
        const Size least = top->MinimumSize();
        top->Resize({std::max(e.size.width, least.width), std::max(e.size.height, least.height)});
      }
      break;
    case InputKind::DismissPopup:
      break;
  }
}

}  // namespace csu::ui::detail
