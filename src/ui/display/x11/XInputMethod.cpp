#include "ui/display/x11/XInputMethod.h"

#include <vector>

#include <X11/Xutil.h>

namespace csu::ui::x11 {

XInputMethod::~XInputMethod() {
  if (connection_.IsLost()) return;
  for (auto& [window, ic] : contexts_) XDestroyIC(ic);
  if (im_ != nullptr) XCloseIM(im_);
}

bool XInputMethod::Open() {
  if (im_ != nullptr) return true;
  if (tried_ || connection_.IsLost()) return false;
  tried_ = true;
  // Modifiers from XMODIFIERS; the process's locale is the host's and stays as it is.
  XSetLocaleModifiers("");
  im_ = XOpenIM(connection_.Dpy(), nullptr, nullptr, nullptr);
  if (im_ == nullptr) {
    XSetLocaleModifiers("@im=none");
    im_ = XOpenIM(connection_.Dpy(), nullptr, nullptr, nullptr);
  }
  return im_ != nullptr;
}

bool XInputMethod::Focus(::Window window) {
  if (!Open()) return false;
  auto it = contexts_.find(window);
  if (it == contexts_.end()) {
    XIC ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                       window, XNFocusWindow, window, nullptr);
    if (ic == nullptr) return false;
    // The input method may want more events than the window selects.
    long wanted = 0;
    if (XGetICValues(ic, XNFilterEvents, &wanted, nullptr) == nullptr && wanted != 0) {
      XWindowAttributes a;
      if (XGetWindowAttributes(connection_.Dpy(), window, &a)) {
        XSelectInput(connection_.Dpy(), window, a.your_event_mask | wanted);
      }
    }
    it = contexts_.emplace(window, ic).first;
  }
  if (focused_ != window) {
    Unfocus();
    XSetICFocus(it->second);
    focused_ = window;
  }
  return true;
}

void XInputMethod::Unfocus() {
  if (focused_ == 0) return;
  if (auto it = contexts_.find(focused_); it != contexts_.end() && !connection_.IsLost())
    XUnsetICFocus(it->second);
  focused_ = 0;
}

void XInputMethod::Forget(::Window window) {
  auto it = contexts_.find(window);
  if (it == contexts_.end()) return;
  if (focused_ == window) focused_ = 0;
  if (!connection_.IsLost()) XDestroyIC(it->second);
  contexts_.erase(it);
}

bool XInputMethod::Filter(XEvent& event) {
  return im_ != nullptr && !connection_.IsLost() && XFilterEvent(&event, 0) == True;
}

bool XInputMethod::Lookup(XKeyEvent& event, KeySym& keysym, std::string& utf8) {
  if (focused_ == 0 || event.window != focused_) return false;
  auto it = contexts_.find(focused_);
  if (it == contexts_.end()) return false;
  std::vector<char> buffer(64);
  Status status = 0;
  keysym = NoSymbol;
  int n = Xutf8LookupString(it->second, &event, buffer.data(), static_cast<int>(buffer.size()),
                            &keysym, &status);
  if (status == XBufferOverflow) {
    buffer.resize(static_cast<std::size_t>(n) + 1);
    n = Xutf8LookupString(it->second, &event, buffer.data(), static_cast<int>(buffer.size()),
                          &keysym, &status);
  }
  if (status != XLookupKeySym && status != XLookupBoth) keysym = NoSymbol;
  utf8.clear();
  if ((status == XLookupChars || status == XLookupBoth) && n > 0)
    utf8.assign(buffer.data(), static_cast<std::size_t>(n));
  return true;
}

}  // namespace csu::ui::x11
