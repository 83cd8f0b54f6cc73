/*
 * Supplies the timers' current time from the steady clock or from an installed replacement.
 */
#include "ui/core/Clock.h"

#include <atomic>

#include "ui/core/EventLoop.h"
#include "ui/core/ProcessResources.h"

namespace csu::ui {

Milliseconds RealClock::Now() const {
  return std::chrono::duration_cast<Milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

Milliseconds VirtualClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void VirtualClock::Advance(Milliseconds by) {
  {
    std::lock_guard lock(mutex_);
    // Zero or negative amounts leave the time alone, though the loop is still woken.
    if (by.count() > 0) now_ += by;
  }
  EventLoop::Wake();
}

void VirtualClock::Set(Milliseconds to) {
  {
    std::lock_guard lock(mutex_);
    now_ = to;
  }
  // Wakes the loop after the lock is released, so its call to Now need not wait for this thread.
  EventLoop::Wake();
}

namespace {
RealClock& TheRealClock() {
  static RealClock* c = KeptForProcess<RealClock>();
  return *c;
}
std::atomic<Clock*> installed{nullptr};
}  // namespace

Clock& InstalledClock() {
  Clock* c = installed.load();
  return c ? *c : TheRealClock();
}

// Stores only the pointer, so the clock must outlive its installation.
Clock* InstallClock(Clock* clock) {
  return installed.exchange(clock);
}

}  // namespace csu::ui
