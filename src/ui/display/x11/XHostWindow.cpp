#include "ui/display/x11/XHostWindow.h"

namespace csu::ui::x11 {
namespace {

constexpr long kCoverMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// Larger than any window: a child is clipped to its parent, so the cover
// keeps covering the host however it is resized.
constexpr unsigned kCoverSize = 16384;

}  // namespace

std::unique_ptr<XHostWindow> XHostWindow::Attach(XConnection& connection, ::Window host) {
  if (host == 0 || connection.IsLost()) return nullptr;
  Display* d = connection.Dpy();
  XErrorTrap trap(connection);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, host, &attributes)) return nullptr;
  // Our selection on a window of another client is our own; the host's stays.
  XSelectInput(d, host, FocusChangeMask | StructureNotifyMask);
  XSetWindowAttributes cover{};
  cover.event_mask = kCoverMask;
  // The presses end here and are not passed on to the host's window.
  cover.do_not_propagate_mask = kCoverMask;
  ::Window coverWindow = XCreateWindow(d, host, 0, 0, kCoverSize, kCoverSize, 0, 0, InputOnly,
                                       CopyFromParent, CWEventMask | CWDontPropagate, &cover);
  XMapRaised(d, coverWindow);
  if (trap.Result() != Success) {
    XErrorTrap cleanup(connection);
    if (coverWindow != 0) XDestroyWindow(d, coverWindow);
    XSelectInput(d, host, NoEventMask);
    return nullptr;
  }
  return std::unique_ptr<XHostWindow>(new XHostWindow(connection, host, coverWindow));
}

XHostWindow::XHostWindow(XConnection& connection, ::Window host, ::Window cover)
    : connection_(connection), host_(host), cover_(cover) {}

XHostWindow::~XHostWindow() {
  if (gone_ || connection_.IsLost()) return;
  // The host may have destroyed its window in the meantime.
  XErrorTrap trap(connection_);
  XDestroyWindow(connection_.Dpy(), cover_);
  XSelectInput(connection_.Dpy(), host_, NoEventMask);
  trap.Result();
}

bool XHostWindow::ScreenArea(Rect& area) const {
  if (gone_ || connection_.IsLost()) return false;
  Display* d = connection_.Dpy();
  XErrorTrap trap(connection_);
  XWindowAttributes attributes;
  int x = 0;
  int y = 0;
  ::Window child = 0;
  const bool ok = XGetWindowAttributes(d, host_, &attributes) &&
                  XTranslateCoordinates(d, host_, connection_.Root(), 0, 0, &x, &y, &child);
  if (trap.Result() != Success || !ok) return false;
  area = {x, y, attributes.width, attributes.height};
  return true;
}

void XHostWindow::ReturnFocus() {
  if (gone_ || connection_.IsLost()) return;
  Display* d = connection_.Dpy();
  XErrorTrap trap(connection_);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(d, host_, &attributes) && attributes.map_state == IsViewable)
    XSetInputFocus(d, host_, RevertToParent, CurrentTime);
  trap.Result();
}

XHostWindow::Event XHostWindow::Classify(const XEvent& event) {
  const ::Window w = event.xany.window;
  if (w == cover_) {
    return event.type == ButtonPress ? Event::Refused : Event::Other;
  }
  if (w != host_) return Event::NotTheHosts;
  switch (event.type) {
    case FocusIn:
      // The pointer's own focus events (focus on the root) are no keyboard input.
      if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
          event.xfocus.detail == NotifyPointer) {
        return Event::Other;
      }
      return Event::Refused;
    case DestroyNotify:
      if (event.xdestroywindow.window != host_) return Event::Other;
      gone_ = true;
      return Event::Destroyed;
    default:
      return Event::Other;
  }
}

}  // namespace csu::ui::x11
