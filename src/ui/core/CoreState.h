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

// A place in the window table. A handle names a slot (its low bits, plus
// one) and the slot's generation when its window was made (its high bits).
// A freed slot is used again only after many others were freed, and under a
// new generation, so that a handle kept after its window died names no other
// window, and the table stays as large as the most windows alive at once.
struct WindowSlot {
  Window* window = nullptr;
  uint32_t generation = 0;
};
constexpr unsigned kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;
constexpr std::size_t kFreedSlotsKept = 1024;  // freed slots waiting before their reuse

struct CoreState {
  // Window table, written on the UI thread under tableMutex; other threads
  // read it under the mutex.
  std::mutex tableMutex;
  std::vector<WindowSlot> slots;
  std::deque<uint32_t> freedSlots;  // indexes, the longest freed first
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

// The window of a handle while it lives, or null.
inline Window* LookUp(const CoreState& s, WindowHandle handle) {
  const uint32_t index = handle & kSlotMask;
  if (index == 0 || index > s.slots.size()) return nullptr;
  const WindowSlot& slot = s.slots[index - 1];
  return slot.generation == handle >> kSlotBits ? slot.window : nullptr;
}
// Runs the routing of one input event.
void RouteInput(const InputEvent& event);
// Moves the focus off a window that has become disabled or hidden (itself or
// a window around it), so that no key reaches a control the user cannot see
// or use. Runs after every piece of work of the loop and before every key.
void KeepFocusUsable();
// Removes every timer of the window.
void KillTimersOf(WindowHandle window);
// Fires the first due timer; false when none is due.
bool FireDueTimer();
void NotifyBackend(const Window& w, WindowEvent event);
// Closes the popup of a window that is being destroyed.
void ForgetPopupOf(const Window& source);

}  // namespace csu::ui::detail
