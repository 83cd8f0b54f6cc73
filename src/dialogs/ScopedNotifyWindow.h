#pragma once

#include "camera/CameraPort.h"
#include "camsetui/camsetui.h"
#include "ui/core/Types.h"

namespace csu {

// Makes a window the host's notify window for as long as the guard lives and
// gives the window registered before back when it goes, so that the host
// always addresses the innermost open dialog.
class ScopedNotifyWindow {
 public:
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
