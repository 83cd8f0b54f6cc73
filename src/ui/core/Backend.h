#pragma once

#include <optional>

#include "ui/core/Clock.h"
#include "ui/core/Types.h"

namespace csu::ui {

// What the window system learns about top-level windows.
enum class WindowEvent {
  Created,
  Shown,
  Hidden,
  Moved,
  TitleChanged,
  Enabled,
  Disabled,
  Activated,
  Destroyed
};

// The event loop's view of the display (a presenter implements it). All calls
// come from the UI thread.
class Backend {
 public:
  virtual ~Backend() = default;
  // Blocks until native input may be pending, wakeFd is readable (a post, a
  // clock change, a driver request) or the timeout passes (nullopt: no timeout).
  virtual void Wait(std::optional<Milliseconds> timeout, int wakeFd) = 0;
  // Moves pending native events into the loop with QueueInput. Never blocks.
  virtual void PumpInput() = 0;
  // Draws a top-level window (the painting pass).
  virtual void Paint(WindowHandle topLevel) = 0;
  // A top-level window changed (rectangle, title, visibility, ...).
  virtual void OnWindowEvent(WindowHandle topLevel, WindowEvent event) = 0;
};

// Installs the backend (null: none, which waits on the wake-up alone); returns the previous one.
Backend* InstallBackend(Backend* backend);
Backend* InstalledBackend();

}  // namespace csu::ui
