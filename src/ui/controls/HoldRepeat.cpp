/*
 * Repeats a held press with one window timer: Start waits the long delay, the first accepted tick
 * switches to the short interval, and Stop ends it.
 */
#include "ui/controls/HoldRepeat.h"

#include "ui/core/Timer.h"

namespace csu::ui {

void HoldRepeat::Start(WindowHandle window) {
  running_ = SetTimer(window, kTimerId, kDelayMs);
  repeating_ = false;
}

void HoldRepeat::Stop(WindowHandle window) {
  if (running_) KillTimer(window, kTimerId);
  running_ = false;
  repeating_ = false;
}

bool HoldRepeat::IsTick(WindowHandle window, WParam timerId) {
  if (timerId != kTimerId) return false;
  // A tick that arrives while nothing runs ends the timer and does not count.
  if (!running_) {
    KillTimer(window, kTimerId);
    return false;
  }
  if (!repeating_) {
    repeating_ = true;
    SetTimer(window, kTimerId, kIntervalMs);
  }
  return true;
}

}  // namespace csu::ui
