#pragma once

#include <map>
#include <string>

#include "ui/display/x11/XConnection.h"

#include <X11/Xlib.h>

namespace csu::ui::x11 {

// The X input method, for compose sequences, dead keys and the input methods
// of other scripts. Opening it costs several milliseconds, so it is opened the
// first time an edit that takes input-method text has the focus.
class XInputMethod {
 public:
  explicit XInputMethod(XConnection& connection) : connection_(connection) {}
  ~XInputMethod();
  XInputMethod(const XInputMethod&) = delete;
  XInputMethod& operator=(const XInputMethod&) = delete;

  bool IsOpen() const { return im_ != nullptr; }
  // Gives the window an input context (opening the input method if needed)
  // and the input method's focus. False when there is no input method.
  bool Focus(::Window window);
  // Takes the focus away: keys then go by the keyboard map alone.
  void Unfocus();
  void Forget(::Window window);
  // Lets the input method see the event first; true when it took it.
  bool Filter(XEvent& event);
  // Looks a key press up through the focused context: the key symbol (or
  // NoSymbol) and the text typed, in UTF-8. False when the event's window has
  // no focused context.
  bool Lookup(XKeyEvent& event, KeySym& keysym, std::string& utf8);

 private:
  bool Open();

  XConnection& connection_;
  XIM im_ = nullptr;
  bool tried_ = false;
  std::map<::Window, XIC> contexts_;
  ::Window focused_ = 0;
};

}  // namespace csu::ui::x11
