#pragma once

#include <memory>

#include "ui/core/Types.h"
#include "ui/display/x11/XConnection.h"
#include "ui/display/x11/XcbApi.h"

namespace csu::ui::x11 {

// The host program's top-level window while our dialogs run modal to it.
// They are transient for it and centred on it; an input-only cover over it
// takes the pointer's presses and movements, so that they never reach the
// host, and its focus changes tell us when the keyboard went to it.
class XHostWindow {
 public:
  // Null when there is no such window (a wrong id, or it has gone).
  static std::unique_ptr<XHostWindow> Attach(XConnection& connection, xcb_window_t host);
  ~XHostWindow();
  XHostWindow(const XHostWindow&) = delete;
  XHostWindow& operator=(const XHostWindow&) = delete;

  xcb_window_t Id() const { return host_; }
  // The window's area on the screen; false when it cannot be read.
  bool ScreenArea(Rect& area) const;
  // Gives the keyboard back to the host when our dialogs have gone.
  void ReturnFocus();

  enum class Event {
    NotTheHosts,  // not the host's
    Refused,      // input the host must not get: bring the dialog forward
    Destroyed,    // the host window went (the cover with it)
    Other,        // the host's, nothing to do
  };
  Event Classify(const xcb_generic_event_t& event);

 private:
  XHostWindow(XConnection& connection, xcb_window_t host, xcb_window_t cover);

  XConnection& connection_;
  xcb_window_t host_ = 0;
  xcb_window_t cover_ = 0;
  bool gone_ = false;
};

}  // namespace csu::ui::x11
