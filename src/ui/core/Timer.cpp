/*
 * Timers live in one list in the shared UI state, used here without a lock, with one entry per
 * pair of window and id. SetTimer stores an absolute deadline, NextTimerDeadline reports the
 * soonest, and FireDueTimer sends the message of the earliest one that has passed. A Timer object
 * holds just the pair and works through the same functions.
 */
#include "ui/core/Timer.h"

#include <algorithm>

#include "ui/core/CoreState.h"
#include "ui/core/Faults.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

bool SetTimer(WindowHandle window, uint32_t timerId, uint32_t intervalMs) {
  if (!FromHandle(window) || intervalMs == 0 || ShouldFail(Fault::TimerCreation)) return false;
  auto& timers = detail::State().timers;
  Milliseconds deadline = InstalledClock().Now() + Milliseconds(intervalMs);
  for (auto& t : timers) {
    if (t.window == window && t.id == timerId) {
      t.interval = intervalMs;
      t.deadline = deadline;
      return true;
    }
  }
  timers.push_back({window, timerId, intervalMs, deadline});
  return true;
}

bool KillTimer(WindowHandle window, uint32_t timerId) {
  auto& timers = detail::State().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const detail::TimerEntry& t) {
    return t.window == window && t.id == timerId;
  });
  if (it == timers.end()) return false;
  timers.erase(it);
  return true;
}

bool HasTimer(WindowHandle window, uint32_t timerId) {
  for (const auto& t : detail::State().timers) {
    if (t.window == window && t.id == timerId) return true;
  }
  return false;
}

std::optional<Milliseconds> NextTimerDeadline() {
  std::optional<Milliseconds> next;
  for (const auto& t : detail::State().timers) {
    if (!next || t.deadline < *next) next = t.deadline;
  }
  return next;
}

namespace detail {

void KillTimersOf(WindowHandle window) {
  auto& timers = State().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const TimerEntry& t) { return t.window == window; }),
               timers.end());
}

bool FireDueTimer() {
  auto& timers = State().timers;
  if (timers.empty()) return false;
  Milliseconds now = InstalledClock().Now();
  TimerEntry* due = nullptr;
  for (auto& t : timers) {
    if (t.deadline <= now && (!due || t.deadline < due->deadline)) due = &t;
  }
  if (!due) return false;
  // Missed intervals are not made up: the next deadline counts from now.
  due->deadline = now + Milliseconds(due->interval);
  // Copied before the send because the handler may set or kill timers, which can move or erase the
  // entry that due points to.
  WindowHandle w = due->window;
  uint32_t id = due->id;
  Send(w, msg::Timer, id);
  return true;
}

}  // namespace detail

bool Timer::Start(WindowHandle window, uint32_t timerId, uint32_t intervalMs) {
  // Switching to another pair kills the old timer first, even if the new one then fails to start.
  // For the same pair, a failed restart leaves the existing entry unchanged.
  if (window_ && (window_ != window || id_ != timerId)) Stop();
  if (!SetTimer(window, timerId, intervalMs)) return false;
  window_ = window;
  id_ = timerId;
  return true;
}

void Timer::Stop() {
  if (window_) KillTimer(window_, id_);
  window_ = 0;
}

bool Timer::IsRunning() const {
  return window_ && HasTimer(window_, id_);
}

}  // namespace csu::ui
