#pragma once

// Internal: the process-wide state of ui/core. Not for use outside core.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "ui/core/Backend.h"
#include "ui/core/Clock.h"
#include "ui/core/Damage.h"
#include "ui/core/Input.h"
#include "ui/core/Message.h"
#include "ui/core/Window.h"

namespace csu::ui::detail {

struct PostedMessage {
  WindowHandle window;
  Message message;
  std::function<void()> task;  // set for PostTask; then window is 0
};

// A top-level window waiting for the painting pass, with what it must paint.
struct PendingPaint {
  WindowHandle window;
  DamageRegion damage;
};

struct TimerEntry {
  WindowHandle window;
  uint32_t id;
  uint32_t interval;
  Milliseconds deadline;
};

struct CoreState {
  // Window table: slot h-1 holds the window of handle h while it lives. Written
  // on the UI thread under tableMutex; other threads read it under the mutex.
  std::mutex tableMutex;
  std::vector<Window*> byHandle;
  std::vector<std::unique_ptr<Window>> roots;
  std::vector<std::unique_ptr<Window>> graveyard;
  std::size_t liveCount = 0;

  WindowHandle focus = 0;
  WindowHandle active = 0;
  WindowHandle capture = 0;
  WindowHandle hover = 0;

  std::mutex postMutex;
  std::deque<PostedMessage> posted;
  std::atomic<bool> waiting{false};
  std::atomic<bool> wakeRequested{false};
  int wakeFd = -1;

  std::deque<InputEvent> input;
  std::vector<PendingPaint> dirty;
  std::vector<TimerEntry> timers;
};

CoreState& State();
// Runs the routing of one input event.
void RouteInput(const InputEvent& event);
// Removes every timer of the window.
void KillTimersOf(WindowHandle window);
// Fires the first due timer; false when none is due.
bool FireDueTimer();
void NotifyBackend(const Window& w, WindowEvent event);

}  // namespace csu::ui::detail
