#pragma once

#include <poll.h>

#include <cstdint>
#include <optional>
#include <span>

#include "ui/core/Clock.h"
#include "ui/core/Damage.h"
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
  // Blocks until native input may be pending, one of the loop's descriptors is
  // ready (its wake-up after a post, a clock change or a driver request; the
  // host's descriptors) or the timeout passes (nullopt: no timeout). Sets the
  // revents of the loop's descriptors.
  virtual void Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) = 0;
  // The descriptor native input arrives on (-1: none, or no longer).
  virtual int InputDescriptor() const { return -1; }
  // Moves pending native events into the loop with QueueInput. Never blocks.
  virtual void PumpInput() = 0;
  // Draws the damaged parts of a top-level window (the painting pass); the
  // damage lies inside its client area and is never empty.
  virtual void Paint(WindowHandle topLevel, const DamageRegion& damage) = 0;
  // A top-level window changed (rectangle, title, visibility, ...).
  virtual void OnWindowEvent(WindowHandle topLevel, WindowEvent event) = 0;
};

// The host program's top-level window in the display's terms (an X window id;
// 0: none). A presenter makes top-level windows without an owner belong to it.
void SetHostWindow(uint64_t nativeWindow);
uint64_t HostWindow();

// Installs the backend (null: none, which waits on the wake-up alone); returns the previous one.
Backend* InstallBackend(Backend* backend);
Backend* InstalledBackend();

}  // namespace csu::ui
