#pragma once

#include <functional>

#include "ui/core/Input.h"
#include "ui/core/Types.h"

namespace csu::ui {

// One modal loop level. End sets the flag that the loop checks after every
// message it handles.
struct LoopFrame {
  bool ended = false;
  LResult result = 0;
};

// The event loop of the UI thread. Work is taken in this order: posted
// messages, then input, then due timers, then painting; one item at a time, and
// the frame's end flag is checked after each. When there is nothing to do the
// idle hook runs, and then the loop waits for the backend, a post or a timer.
class EventLoop {
 public:
  // Runs until frame.ended is set; nests (each modal dialog runs its own frame).
  static void Run(LoopFrame& frame);
  // Handles everything that is ready now (including timers due on the
  // installed clock) and returns without waiting. Returns the number of items handled.
  static int RunUntilIdle();
  // Handles at most one item; false when there was none.
  static bool ProcessOne();
  // Number of loops currently running (nesting depth).
  static int Depth();
  // Asks every running loop to end (result -1), and every loop started later,
  // until ClearEndAll: the test watchdog uses it so that UI code returns.
  static void EndAll();
  static void ClearEndAll();

  // The idle hook runs when the loop has nothing to do; answer true when it did
  // something (the loop then looks for work again instead of waiting).
  using IdleHook = std::function<bool()>;
  static IdleHook SetIdleHook(IdleHook hook);

  // Queues a piece of work that the loop runs in the order of posted messages
  // (any thread). The test driver uses it for steps that run program code.
  static void PostTask(std::function<void()> task);

  // Wakes a waiting loop (from any thread).
  static void Wake();
  // The file descriptor a backend waits on besides its own; readable after Wake.
  static int WakeFd();
};

// Delivers user input to the loop (UI thread; presenters and the test driver).
void QueueInput(const InputEvent& event);

// Marks a part of a top-level window (client coordinates) for the painting
// pass; without an area, the whole window. Window::Invalidate calls this.
void RequestPaint(WindowHandle topLevel);
void RequestPaint(WindowHandle topLevel, const Rect& area);

// Whether a test driver is attached (then the layer may run without a display).
void SetAutomationAttached(bool attached);
bool IsAutomationAttached();

}  // namespace csu::ui
