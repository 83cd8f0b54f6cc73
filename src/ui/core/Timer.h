#pragma once

#include <cstdint>
#include <optional>

#include "ui/core/Clock.h"
#include "ui/core/Types.h"

namespace csu::ui {

// Window timers on the installed clock. A due timer sends msg::Timer (wParam:
// the timer id) to its window from the event loop; several missed intervals fire
// once. Setting a timer that exists restarts it with the new interval.
// Destroying the window kills its timers. False on a dead window, a zero
// interval or an injected fault.
bool SetTimer(WindowHandle window, uint32_t timerId, uint32_t intervalMs);
bool KillTimer(WindowHandle window, uint32_t timerId);
bool HasTimer(WindowHandle window, uint32_t timerId);
// The earliest deadline among all timers, if any.
std::optional<Milliseconds> NextTimerDeadline();

// RAII holder of one window timer.
class Timer {
 public:
  Timer() = default;
  ~Timer() { Stop(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Start(WindowHandle window, uint32_t timerId, uint32_t intervalMs);
  void Stop();
  bool IsRunning() const;
  uint32_t Id() const { return id_; }

 private:
  WindowHandle window_ = 0;
  uint32_t id_ = 0;
};

}  // namespace csu::ui
