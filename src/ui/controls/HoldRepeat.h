#pragma once

#include <cstdint>

#include "ui/core/Types.h"

namespace csu::ui {

// Repeats what a press did while the mouse button stays down, as arrows of
// up-downs and scroll bars do: first after kDelayMs, then every kIntervalMs.
// It runs on a window timer of the control; the control decides on each tick
// whether the pointer still asks for the repeat.
class HoldRepeat {
 public:
  static constexpr uint32_t kDelayMs = 400;
  static constexpr uint32_t kIntervalMs = 80;
  // The timer id the controls use for it.
  static constexpr uint32_t kTimerId = 0x52505400;

  void Start(WindowHandle window);
  void Stop(WindowHandle window);
  // For msg::Timer: true when wParam is this repeat's tick and it is running;
  // the first tick moves the timer to the shorter interval.
  bool IsTick(WindowHandle window, WParam timerId);

 private:
  bool running_ = false;
  bool repeating_ = false;
};

}  // namespace csu::ui
