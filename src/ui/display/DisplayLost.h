#pragma once

#include <functional>

#include "ui/core/EventLoop.h"

namespace csu::ui {

// What happens when the connection to the display breaks while dialogs are
// shown (the X server or the Wayland compositor went away). Header-only, so
// that a presenter library needs only ui/core below it.
inline std::function<void()>& DisplayLostHandler() {
  static std::function<void()> handler;
  return handler;
}

// Called once, on the UI thread, by the presenter that lost its display. The
// application ends its dialogs from here (by posting its end message to the
// innermost dialog); without a handler every running loop is ended. Null
// removes the handler.
inline void SetDisplayLostHandler(std::function<void()> handler) {
  DisplayLostHandler() = std::move(handler);
}

// A presenter's report of its lost display.
inline void ReportDisplayLost() {
  if (DisplayLostHandler()) {
    DisplayLostHandler()();
  } else {
    EventLoop::EndAll();
  }
  EventLoop::Wake();
}

}  // namespace csu::ui
