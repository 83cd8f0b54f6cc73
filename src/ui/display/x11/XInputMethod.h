#pragma once

#include <functional>
#include <map>
#include <string>

#include "ui/display/x11/XConnection.h"
#include "ui/display/x11/XKeyboard.h"

// Xlib's types, named here without its headers.
struct _XDisplay;
struct _XIM;
struct _XIC;

namespace csu::ui::x11 {

// A key press that the input method gives back with text it composed.
struct XCommittedKey {
  xcb_window_t window = 0;
  unsigned int state = 0;
  xcb_timestamp_t time = 0;
  KeySymbol keysym = 0;
  std::string utf8;
};

// The X input method, for compose sequences, dead keys and the input methods
// of other scripts. It needs Xlib, which is loaded (with a connection of its
// own to the same display) the first time an edit that takes input-method
// text has the focus; without Xlib or an input method, keys go by the
// keyboard map alone. Our windows' key events are handed to it as Xlib
// events; what it gives back arrives on its own connection.
class XInputMethod {
 public:
  explicit XInputMethod(XConnection& connection) : connection_(connection) {}
  ~XInputMethod();
  XInputMethod(const XInputMethod&) = delete;
  XInputMethod& operator=(const XInputMethod&) = delete;

  bool IsOpen() const { return im_ != nullptr; }
  // Gives the window an input context (opening the input method if needed)
  // and the input method's focus. False when there is no input method.
  bool Focus(xcb_window_t window);
  // Takes the focus away: keys then go by the keyboard map alone.
  void Unfocus();
  void Forget(xcb_window_t window);

  enum class KeyResult {
    NotFocused,  // the window has no focused context: use the keyboard map
    Filtered,    // the input method took the key
    LookedUp,    // keysym and utf8 hold what the key gives
  };
  // A key event of our connection, through the focused context.
  KeyResult Key(const xcb_key_press_event_t& event, bool press, KeySymbol& keysym,
                std::string& utf8);

  // The input method's connection, for the loop to wait on (-1: none).
  int Fd() const;
  // Whether events wait in the input method's connection already.
  bool HasQueued() const;
  // Handles what arrived on the input method's connection (readSocket: read
  // it too); key presses it puts back, with their text, go to deliver.
  void Drain(bool readSocket, const std::function<void(const XCommittedKey&)>& deliver);

 private:
  bool Open();
  void Close();
  // Whether the input method's connection still works; notes its loss.
  bool Alive();

  XConnection& connection_;
  _XDisplay* display_ = nullptr;
  _XIM* im_ = nullptr;
  bool tried_ = false;
  std::map<xcb_window_t, _XIC*> contexts_;
  xcb_window_t focused_ = 0;
};

}  // namespace csu::ui::x11
