#include "ui/display/x11/XConnection.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace csu::ui::x11 {

void MarkDisplayDead(Display* display);  // at the end of this file

namespace {

// Xlib's error handlers are process-wide. The host may have its own
// connection and handlers, so errors on a display that is not ours go to the
// handler that was installed before.
struct HandlerRegistry {
  std::mutex mutex;
  std::vector<XConnection*> connections;
  std::vector<Display*> displays;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIo = nullptr;
  bool installed = false;
};

HandlerRegistry& Registry() {
  static HandlerRegistry registry;
  return registry;
}

XConnection* Lookup(Display* display) {
  auto& r = Registry();
  std::lock_guard lock(r.mutex);
  for (std::size_t i = 0; i < r.displays.size(); ++i) {
    if (r.displays[i] == display) return r.connections[i];
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<XConnection> XConnection::Open(const char* name) {
  // XOpenDisplay with an empty or missing name would fall back to ":0"; a
  // missing DISPLAY means there is no screen to use.
  if (name == nullptr) {
    const char* env = std::getenv("DISPLAY");
    if (env == nullptr || *env == '\0') return nullptr;
  }
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return nullptr;
  return std::unique_ptr<XConnection>(new XConnection(display));
}

XConnection::XConnection(Display* display) : display_(display) {
  fd_ = ConnectionNumber(display_);
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  visual_ = DefaultVisual(display_, screen_);
  depth_ = DefaultDepth(display_, screen_);

  auto& r = Registry();
  {
    std::lock_guard lock(r.mutex);
    r.connections.push_back(this);
    r.displays.push_back(display_);
    if (!r.installed) {
      r.previousError = XSetErrorHandler(&XConnection::OnError);
      r.previousIo = XSetIOErrorHandler(&XConnection::OnIoError);
      r.installed = true;
    }
  }
  XSetIOErrorExitHandler(display_, &XConnection::OnIoErrorExit, this);

  // One round trip for all atoms.
  const char* names[] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "WM_TAKE_FOCUS",
                         "_NET_WM_NAME",
                         "_NET_WM_ICON_NAME",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_DIALOG",
                         "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_MODAL",
                         "_NET_WM_PID",
                         "_NET_ACTIVE_WINDOW",
                         "_NET_SUPPORTING_WM_CHECK",
                         "UTF8_STRING",
                         "CLIPBOARD",
                         "TARGETS",
                         "TEXT",
                         "CSU_SELECTION",
                         "CSU_WINDOW_HANDLE"};
  constexpr int count = sizeof(names) / sizeof(names[0]);
  Atom atoms[count] = {};
  XInternAtoms(display_, const_cast<char**>(names), count, False, atoms);
  Atom* out[] = {&atoms_.wmProtocols,
                 &atoms_.wmDeleteWindow,
                 &atoms_.wmTakeFocus,
                 &atoms_.netWmName,
                 &atoms_.netWmIconName,
                 &atoms_.netWmWindowType,
                 &atoms_.netWmWindowTypeDialog,
                 &atoms_.netWmWindowTypeDropdownMenu,
                 &atoms_.netWmState,
                 &atoms_.netWmStateModal,
                 &atoms_.netWmPid,
                 &atoms_.netActiveWindow,
                 &atoms_.netSupportingWmCheck,
                 &atoms_.utf8String,
                 &atoms_.clipboard,
                 &atoms_.targets,
                 &atoms_.text,
                 &atoms_.transferProperty,
                 &atoms_.windowHandle};
  for (int i = 0; i < count; ++i) *out[i] = atoms[i];
  DetectShm();
}

XConnection::~XConnection() {
  auto& r = Registry();
  {
    std::lock_guard lock(r.mutex);
    auto it = std::find(r.connections.begin(), r.connections.end(), this);
    if (it != r.connections.end()) {
      r.displays.erase(r.displays.begin() + (it - r.connections.begin()));
      r.connections.erase(it);
    }
  }
  // After an I/O error the display structure is still valid and XCloseDisplay
  // only frees it: Xlib skips the requests to a dead connection.
  if (display_ != nullptr) XCloseDisplay(display_);
}

int XConnection::ScreenWidth() const {
  return DisplayWidth(display_, screen_);
}
int XConnection::ScreenHeight() const {
  return DisplayHeight(display_, screen_);
}

void XConnection::DetectShm() {
  if (const char* env = std::getenv("CAMSETUI_NO_SHM"); env != nullptr && *env == '1') return;
  int major = 0;
  int minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(display_, &major, &minor, &pixmaps)) return;
  // The extension may be present while the server cannot reach our memory
  // (another machine, another namespace); the first window's image finds
  // out (ShmRefused), which spares every start two round trips.
  hasShm_ = true;
  shmCompletion_ = XShmGetEventBase(display_) + ShmCompletion;
}

void XConnection::BeginTrap() {
  if (trapDepth_++ == 0) {
    trapError_ = Success;
    trapSerial_ = NextRequest(display_);
  }
}

int XConnection::EndTrap() {
  if (trapDepth_ == 0) return Success;
  if (!lost_) XSync(display_, False);
  const int error = lost_ ? BadImplementation : trapError_;
  if (--trapDepth_ == 0) trapError_ = Success;
  return error;
}

int XConnection::OnError(Display* display, XErrorEvent* event) {
  XConnection* self = Lookup(display);
  if (self == nullptr) {
    auto previous = Registry().previousError;
    return previous != nullptr ? previous(display, event) : 0;
  }
  if (self->trapDepth_ > 0 && event->serial >= self->trapSerial_) {
    if (self->trapError_ == Success) self->trapError_ = event->error_code;
  } else {
    self->lastUntrappedError_ = event->error_code;
  }
  return 0;
}

bool XConnection::CheckClosed() {
  if (lost_) return true;
  char byte = 0;
  const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    lost_ = true;
    MarkDisplayDead(display_);
  }
  return lost_;
}

int XConnection::OnIoError(Display* display) {
  XConnection* self = Lookup(display);
  if (self == nullptr) {
    auto previous = Registry().previousIo;
    if (previous != nullptr) return previous(display);
    return 0;
  }
  self->lost_ = true;
  return 0;
}

void XConnection::OnIoErrorExit(Display*, void* self) {
  // Returning here (instead of exiting) leaves the display marked dead; the
  // presenter sees IsLost and ends the dialogs.
  static_cast<XConnection*>(self)->lost_ = true;
}

}  // namespace csu::ui::x11

// Xlib's own mark of a broken connection, set as its I/O error handling does,
// so that no later call (XCloseDisplay's included) tries the connection and
// finds out again. Last in the file: Xlib's internal header defines macros
// such as min and max.
#include <X11/Xlibint.h>

void csu::ui::x11::MarkDisplayDead(Display* display) {
  display->flags = display->flags | XlibDisplayIOError;
}
