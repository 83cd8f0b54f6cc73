#pragma once

#include "camera/CameraPort.h"
#include "camsetui/camsetui.h"
#include "ui/core/Types.h"

namespace csu {

// Makes a window the host's notify window for as long as the guard lives and
// gives the window registered before back when it goes, so that the host
// always addresses the innermost open dialog. Every change of the host's
// notify window goes through here.
class ScopedNotifyWindow {
 public:
  // Makes `window` the notify window with nothing to give back: a main
  // dialog, the first window the host addresses, and an opener that takes
  // the host's messages again after a dialog it ran has closed.
  static void Register(CameraPort& port, ui::WindowHandle window) { port.SetNotifyWindow(window); }

  ScopedNotifyWindow(CameraPort& port, ui::WindowHandle window)
      : port_(port), previous_(port.SetNotifyWindow(window)) {}
  ~ScopedNotifyWindow() { port_.SetNotifyWindow(previous_); }
  ScopedNotifyWindow(const ScopedNotifyWindow&) = delete;
  ScopedNotifyWindow& operator=(const ScopedNotifyWindow&) = delete;

 private:
  CameraPort& port_;
  CsuWindow previous_;
};

}  // namespace csu
