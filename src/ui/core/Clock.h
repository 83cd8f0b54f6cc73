#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace csu::ui {

using Milliseconds = std::chrono::milliseconds;

// The time base of timers: a monotonic millisecond count.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Milliseconds Now() const = 0;
  // A virtual clock only moves when told to, so the event loop never sleeps for its timers.
  virtual bool IsVirtual() const { return false; }
};

class RealClock final : public Clock {
 public:
  Milliseconds Now() const override;
};

// A clock for tests: starts at 0 and moves only by Advance or Set. Advancing
// wakes the event loop so that timers that became due fire.
class VirtualClock final : public Clock {
 public:
  Milliseconds Now() const override;
  bool IsVirtual() const override { return true; }
  void Advance(Milliseconds by);
  void Set(Milliseconds to);

 private:
  mutable std::mutex mutex_;
  Milliseconds now_{0};
};

// The clock timers run on. The real clock unless a test installed another.
Clock& InstalledClock();
// Installs a clock (null: the real clock again); returns the previous one.
Clock* InstallClock(Clock* clock);

class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) : previous_(InstallClock(&clock)) {}
  ~ScopedClock() { InstallClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace csu::ui
