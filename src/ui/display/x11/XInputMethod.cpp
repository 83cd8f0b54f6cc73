#include "ui/display/x11/XInputMethod.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "ui/graphics/RuntimeLibrary.h"

// Xlib's declarations only: the library itself is opened at run time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace csu::ui::x11 {

void MarkDisplayDead(Display* display);  // at the end of this file

namespace {

// The Xlib functions the input method needs.
struct XlibFunctions {
  decltype(&XOpenDisplay) openDisplay = nullptr;
  decltype(&XCloseDisplay) closeDisplay = nullptr;
  decltype(&XConnectionNumber) connectionNumber = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XSetIOErrorHandler) setIoErrorHandler = nullptr;
  decltype(&XSetIOErrorExitHandler) setIoErrorExitHandler = nullptr;
  decltype(&XSetLocaleModifiers) setLocaleModifiers = nullptr;
  decltype(&XOpenIM) openIm = nullptr;
  decltype(&XCloseIM) closeIm = nullptr;
  decltype(&XCreateIC) createIc = nullptr;
  decltype(&XDestroyIC) destroyIc = nullptr;
  decltype(&XSetICFocus) setIcFocus = nullptr;
  decltype(&XUnsetICFocus) unsetIcFocus = nullptr;
  decltype(&XFilterEvent) filterEvent = nullptr;
  decltype(&Xutf8LookupString) lookupString = nullptr;
  decltype(&XEventsQueued) eventsQueued = nullptr;
  decltype(&XNextEvent) nextEvent = nullptr;
  decltype(&XFlush) flush = nullptr;
  decltype(&XRefreshKeyboardMapping) refreshKeyboardMapping = nullptr;
  decltype(&XSync) sync = nullptr;
};

bool Bind(void* library, XlibFunctions& f) {
  return FindRuntimeFunction(library, f.openDisplay, "XOpenDisplay") &&
         FindRuntimeFunction(library, f.closeDisplay, "XCloseDisplay") &&
         FindRuntimeFunction(library, f.connectionNumber, "XConnectionNumber") &&
         FindRuntimeFunction(library, f.setErrorHandler, "XSetErrorHandler") &&
         FindRuntimeFunction(library, f.setIoErrorHandler, "XSetIOErrorHandler") &&
         FindRuntimeFunction(library, f.setIoErrorExitHandler, "XSetIOErrorExitHandler") &&
         FindRuntimeFunction(library, f.setLocaleModifiers, "XSetLocaleModifiers") &&
         FindRuntimeFunction(library, f.openIm, "XOpenIM") &&
         FindRuntimeFunction(library, f.closeIm, "XCloseIM") &&
         FindRuntimeFunction(library, f.createIc, "XCreateIC") &&
         FindRuntimeFunction(library, f.destroyIc, "XDestroyIC") &&
         FindRuntimeFunction(library, f.setIcFocus, "XSetICFocus") &&
         FindRuntimeFunction(library, f.unsetIcFocus, "XUnsetICFocus") &&
         FindRuntimeFunction(library, f.filterEvent, "XFilterEvent") &&
         FindRuntimeFunction(library, f.lookupString, "Xutf8LookupString") &&
         FindRuntimeFunction(library, f.eventsQueued, "XEventsQueued") &&
         FindRuntimeFunction(library, f.nextEvent, "XNextEvent") &&
         FindRuntimeFunction(library, f.flush, "XFlush") &&
         FindRuntimeFunction(library, f.refreshKeyboardMapping, "XRefreshKeyboardMapping") &&
         FindRuntimeFunction(library, f.sync, "XSync");
}

// Loaded once for the process; null when Xlib is not there (or the test
// environment's CAMSETUI_NO_XLIB says to act as if it were not).
const XlibFunctions* Xlib() {
  static const XlibFunctions* functions = []() -> const XlibFunctions* {
    if (const char* env = std::getenv("CAMSETUI_NO_XLIB"); env != nullptr && *env == '1')
      return nullptr;
    return LoadRuntimeLibrary<XlibFunctions>("libX11.so.6", Bind);
  }();
  return functions;
}

// Xlib's error handlers are process-wide, and the host may use Xlib too:
// errors on a display that is not ours go to the handler installed before.
// Xlib's default handlers end the process; ours note the error and go on.
struct HandlerRegistry {
  std::mutex mutex;
  std::vector<Display*> displays;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIo = nullptr;
  bool installed = false;
};

HandlerRegistry& Registry() {
  static HandlerRegistry registry;
  return registry;
}

bool IsOurs(Display* display) {
  auto& r = Registry();
  std::lock_guard lock(r.mutex);
  return std::find(r.displays.begin(), r.displays.end(), display) != r.displays.end();
}

int OnError(Display* display, XErrorEvent* event) {
  // A context's window may go before the input method lets go of it.
  if (IsOurs(display)) return 0;
  auto previous = Registry().previousError;
  return previous != nullptr ? previous(display, event) : 0;
}

int OnIoError(Display* display) {
  if (IsOurs(display)) return 0;
  auto previous = Registry().previousIo;
  return previous != nullptr ? previous(display) : 0;
}

void OnIoErrorExit(Display*, void*) {
  // Returning (instead of exiting) leaves the display marked dead; the next
  // look at it (Alive) closes the input method.
}

}  // namespace

XInputMethod::~XInputMethod() {
  Close();
}

bool XInputMethod::Open() {
  if (im_ != nullptr) return true;
  if (tried_ || connection_.IsLost()) return false;
  tried_ = true;
  const XlibFunctions* x = Xlib();
  if (x == nullptr) return false;
  // The same display as ours: the contexts name our windows. No
  // XInitThreads: only the UI thread uses this connection, and a host that
  // uses Xlib from several threads has made that call itself, first.
  const std::string& name = connection_.DisplayName();
  Display* display = x->openDisplay(name.empty() ? nullptr : name.c_str());
  if (display == nullptr) return false;
  {
    auto& r = Registry();
    std::lock_guard lock(r.mutex);
    r.displays.push_back(display);
    if (!r.installed) {
      r.previousError = x->setErrorHandler(&OnError);
      r.previousIo = x->setIoErrorHandler(&OnIoError);
      r.installed = true;
    }
  }
  x->setIoErrorExitHandler(display, &OnIoErrorExit, nullptr);
  display_ = display;
  // Modifiers from XMODIFIERS; the process's locale is the host's and stays as it is.
  x->setLocaleModifiers("");
  im_ = x->openIm(display, nullptr, nullptr, nullptr);
  if (im_ == nullptr) {
    x->setLocaleModifiers("@im=none");
    im_ = x->openIm(display, nullptr, nullptr, nullptr);
  }
  if (im_ == nullptr) {
    Close();
    return false;
  }
  return true;
}

void XInputMethod::Close() {
  const XlibFunctions* x = Xlib();
  if (display_ == nullptr || x == nullptr) return;
  // On a dead connection Xlib sends nothing and only frees its memory.
  if (Alive()) {
    for (auto& [window, ic] : contexts_) x->destroyIc(ic);
    if (im_ != nullptr) x->closeIm(im_);
  }
  contexts_.clear();
  im_ = nullptr;
  focused_ = 0;
  x->closeDisplay(display_);
  auto& r = Registry();
  std::lock_guard lock(r.mutex);
  r.displays.erase(std::remove(r.displays.begin(), r.displays.end(), display_), r.displays.end());
  display_ = nullptr;
}

bool XInputMethod::Alive() {
  if (display_ == nullptr) return false;
  // Xlib that finds a loss itself releases its display lock twice, so the
  // socket is looked at first, as for our own connection: a server gone
  // closes it.
  const int fd = Xlib()->connectionNumber(display_);
  char byte = 0;
  const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  const bool closed =
      n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
  if (closed || connection_.IsLost()) {
    MarkDisplayDead(display_);
    return false;
  }
  return true;
}

bool XInputMethod::Focus(xcb_window_t window) {
  if (!Open()) return false;
  const XlibFunctions* x = Xlib();
  auto it = contexts_.find(window);
  if (it == contexts_.end()) {
    XIC ic = x->createIc(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                         static_cast<::Window>(window), XNFocusWindow,
                         static_cast<::Window>(window), nullptr);
    if (ic == nullptr) return false;
    it = contexts_.emplace(window, ic).first;
  }
  if (focused_ != window) {
    Unfocus();
    x->setIcFocus(it->second);
    focused_ = window;
    x->flush(display_);
  }
  return true;
}

void XInputMethod::Unfocus() {
  if (focused_ == 0) return;
  if (auto it = contexts_.find(focused_); it != contexts_.end() && Alive()) {
    Xlib()->unsetIcFocus(it->second);
    Xlib()->flush(display_);
  }
  focused_ = 0;
}

void XInputMethod::Forget(xcb_window_t window) {
  auto it = contexts_.find(window);
  if (it == contexts_.end()) return;
  if (focused_ == window) focused_ = 0;
  if (Alive()) Xlib()->destroyIc(it->second);
  contexts_.erase(it);
}

namespace {

// Our connection's key event as Xlib's, for the input method's connection.
XEvent ToXlib(Display* display, const xcb_key_press_event_t& e, bool press) {
  XEvent event{};
  XKeyEvent& k = event.xkey;
  k.type = press ? KeyPress : KeyRelease;
  k.send_event = (e.response_type & 0x80) != 0 ? True : False;
  k.display = display;
  k.window = e.event;
  k.root = e.root;
  k.subwindow = e.child;
  k.time = e.time;
  k.x = e.event_x;
  k.y = e.event_y;
  k.x_root = e.root_x;
  k.y_root = e.root_y;
  k.state = e.state;
  k.keycode = e.detail;
  k.same_screen = e.same_screen ? True : False;
  return event;
}

// The key symbol and text of a key press through a context.
void LookUp(const XlibFunctions& x, XIC ic, XKeyEvent& event, KeySymbol& keysym,
            std::string& utf8) {
  std::vector<char> buffer(64);
  Status status = 0;
  KeySym sym = NoSymbol;
  int n = x.lookupString(ic, &event, buffer.data(), static_cast<int>(buffer.size()), &sym, &status);
  if (status == XBufferOverflow) {
    buffer.resize(static_cast<std::size_t>(n) + 1);
    n = x.lookupString(ic, &event, buffer.data(), static_cast<int>(buffer.size()), &sym, &status);
  }
  keysym = status == XLookupKeySym || status == XLookupBoth ? static_cast<KeySymbol>(sym) : 0;
  utf8.clear();
  if ((status == XLookupChars || status == XLookupBoth) && n > 0)
    utf8.assign(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

XInputMethod::KeyResult XInputMethod::Key(const xcb_key_press_event_t& event, bool press,
                                          KeySymbol& keysym, std::string& utf8) {
  if (im_ == nullptr || !Alive()) return KeyResult::NotFocused;
  const XlibFunctions& x = *Xlib();
  // The server tells each connection of a new keyboard map on its own; a
  // tool that maps a key and presses it at once gets the key here before
  // Xlib has read the news on its connection. A round trip there first, so
  // that a press the focused context looks up is taken in the map it was
  // made with. Keys of other windows go by our own map and need none.
  if (press && focused_ != 0 && event.event == focused_) x.sync(display_, False);
  XEvent xevent = ToXlib(display_, event, press);
  // The input method sees every key of our windows first, releases too.
  if (x.filterEvent(&xevent, 0) == True) return KeyResult::Filtered;
  if (!press || focused_ == 0 || event.event != focused_) return KeyResult::NotFocused;
  auto it = contexts_.find(focused_);
  if (it == contexts_.end()) return KeyResult::NotFocused;
  LookUp(x, it->second, xevent.xkey, keysym, utf8);
  return KeyResult::LookedUp;
}

int XInputMethod::Fd() const {
  return im_ != nullptr ? Xlib()->connectionNumber(display_) : -1;
}

bool XInputMethod::HasQueued() const {
  return im_ != nullptr && Xlib()->eventsQueued(display_, QueuedAlready) > 0;
}

void XInputMethod::Drain(bool readSocket,
                         const std::function<void(const XCommittedKey&)>& deliver) {
  if (im_ == nullptr) return;
  const XlibFunctions& x = *Xlib();
  while (Alive() && x.eventsQueued(display_, readSocket ? QueuedAfterReading : QueuedAlready) > 0) {
    XEvent event;
    x.nextEvent(display_, &event);
    if (event.type == MappingNotify) {
      // Xlib keeps its copy of the keyboard map until told it changed.
      x.refreshKeyboardMapping(&event.xmapping);
      continue;
    }
    // The input method's own traffic, and keys it took.
    if (x.filterEvent(&event, 0) == True || event.type != KeyPress) continue;
    auto it = contexts_.find(static_cast<xcb_window_t>(event.xkey.window));
    if (it == contexts_.end() || it->first != focused_) continue;
    XCommittedKey key;
    key.window = static_cast<xcb_window_t>(event.xkey.window);
    key.state = event.xkey.state;
    key.time = static_cast<xcb_timestamp_t>(event.xkey.time);
    LookUp(x, it->second, event.xkey, key.keysym, key.utf8);
    deliver(key);
  }
  if (im_ != nullptr && !Alive()) {
    // The connection broke: keys go by the keyboard map from now on.
    Close();
  }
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
