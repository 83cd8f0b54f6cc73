#pragma once

#include <poll.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/core/Clock.h"
#include "ui/core/Damage.h"
#include "ui/core/Types.h"

namespace csu::ui {

class Clipboard;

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
  // The open popup of a top-level window opened, closed or changed
  // (ui/core/Popup.h). A display without popups of its own ignores it: the
  // painting pass still paints the popup inside the top-level window.
  virtual void OnPopupChanged(WindowHandle /*topLevel*/) {}
  // The clipboard other programs share with us (null: none; the UI layer
  // then keeps one of its own, see ActiveClipboard).
  virtual Clipboard* SystemClipboard() { return nullptr; }
  // Where the top-level window's client area is on the screen, as the window
  // system tells it now (the user may have moved the window). Nullopt when
  // the display does not tell: a Wayland compositor keeps positions to itself.
  virtual std::optional<Point> ScreenPosition(WindowHandle /*topLevel*/) { return std::nullopt; }
  // A text the display publishes for the programs on it (an X root window
  // property, such as the accessibility bus's address); empty when none.
  virtual std::string DisplayProperty(std::string_view /*name*/) { return {}; }
};

// The host program's top-level window, which a presenter makes our windows
// without an owner belong to. It is kept as "system:handle" in the terms of
// the display it is on ("x11:1a00007", "wayland:<exported handle>"); each
// presenter takes the one of its own system and ignores the others. Any thread.
void SetHostParent(std::string_view parent);  // "" none
std::string HostParent();
// The handle part of the host parent when it is of this system ("x11"), else "".
std::string HostParentOf(std::string_view system);
// The host's X window (0: none); the same as SetHostParent("x11:HEX").
void SetHostWindow(uint64_t nativeWindow);
uint64_t HostWindow();

// Installs the backend (null: none, which waits on the wake-up alone); returns the previous one.
Backend* InstallBackend(Backend* backend);
Backend* InstalledBackend();

}  // namespace csu::ui
