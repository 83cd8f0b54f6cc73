#pragma once

#include <memory>
#include <string>

#include <X11/Xlib.h>

namespace csu::ui::x11 {

// The atoms the presenter uses, interned once per connection.
struct XAtoms {
  Atom wmProtocols = None;
  Atom wmDeleteWindow = None;
  Atom wmTakeFocus = None;
  Atom netWmName = None;
  Atom netWmIconName = None;
  Atom netWmWindowType = None;
  Atom netWmWindowTypeDialog = None;
  Atom netWmWindowTypeDropdownMenu = None;
  Atom netWmState = None;
  Atom netWmStateModal = None;
  Atom netWmPid = None;
  Atom netActiveWindow = None;
  Atom netSupportingWmCheck = None;
  Atom utf8String = None;
  Atom clipboard = None;
  Atom targets = None;
  Atom text = None;
  Atom transferProperty = None;  // where selection owners put what we asked for
  Atom windowHandle = None;      // the UI layer's handle of a top-level window
};

// One connection to an X server: the display, its atoms, what the server
// offers (shared-memory images) and the errors it reports. Xlib's default
// handlers end the process; here a refused request is recorded for the caller
// to check, and a broken connection is noted so the loop can end the dialogs.
class XConnection {
 public:
  // Opens the display named (null: $DISPLAY). Null when it cannot be opened.
  static std::unique_ptr<XConnection> Open(const char* name = nullptr);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* Dpy() const { return display_; }
  int Fd() const { return fd_; }
  int ScreenNumber() const { return screen_; }
  ::Window Root() const { return root_; }
  Visual* ScreenVisual() const { return visual_; }
  int Depth() const { return depth_; }
  int ScreenWidth() const;
  int ScreenHeight() const;
  const XAtoms& Atoms() const { return atoms_; }

  // The server has the shared-memory extension, and attaching a segment has
  // not failed yet (it does for a server on another machine).
  bool HasShm() const { return hasShm_; }
  // Attaching a segment failed: images use the connection from now on.
  void ShmRefused() { hasShm_ = false; }
  int ShmCompletionEvent() const { return shmCompletion_; }

  // True once the connection broke; every later X call is skipped.
  bool IsLost() const { return lost_; }
  // Looks at the socket, without Xlib, for the server having closed the
  // connection, and marks it lost then. Xlib that finds the loss itself
  // releases its display lock twice, so the presenter asks this before every
  // call that would read from the server.
  bool CheckClosed();

  // Error trap: between Begin and End, refused requests are recorded instead of
  // being fatal. End waits for the server's answers and returns the first error
  // code seen (Success when none). Traps nest.
  void BeginTrap();
  int EndTrap();

  // The error code of the last refused request outside any trap (for tests).
  int LastUntrappedError() const { return lastUntrappedError_; }

 private:
  explicit XConnection(Display* display);
  void DetectShm();
  static int OnError(Display* display, XErrorEvent* event);
  static int OnIoError(Display* display);
  static void OnIoErrorExit(Display* display, void* self);

  Display* display_ = nullptr;
  int fd_ = -1;
  int screen_ = 0;
  ::Window root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  XAtoms atoms_;
  bool hasShm_ = false;
  int shmCompletion_ = -1;
  bool lost_ = false;
  int trapDepth_ = 0;
  unsigned long trapSerial_ = 0;
  int trapError_ = 0;
  int lastUntrappedError_ = 0;
};

// Scoped error trap; Result() ends it early and returns the error code.
class XErrorTrap {
 public:
  explicit XErrorTrap(XConnection& connection) : connection_(connection) {
    connection_.BeginTrap();
  }
  ~XErrorTrap() {
    if (!ended_) connection_.EndTrap();
  }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  int Result() {
    ended_ = true;
    return connection_.EndTrap();
  }

 private:
  XConnection& connection_;
  bool ended_ = false;
};

}  // namespace csu::ui::x11
