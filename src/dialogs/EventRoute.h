#pragma once

#include <cstdint>

#include "dialogs/CameraEvent.h"
#include "ui/core/Types.h"

namespace csu {

// Where a dialog stands in the chain that carries camera events up to the
// main dialog, and so what it does with each of them.
enum class EventChain : uint8_t {
  // Outside the chain: the registered messages get default processing (some
  // of the personal-function pages).
  None,
  // A modal dialog below the main dialogs: passes events to its parent, the
  // window that opened it; every end message ends it, and a portion end
  // stops there.
  ModalDialog,
  // A page of a main dialog or of a function dialog: passes events to the
  // dialog that holds it (the parent of its tab control or frame) and ends
  // with every end message; the host never addresses it.
  Page,
  // A page that makes itself the host's notify window (the kind-4 parameter
  // set page, after its curve dialog): as a page, but it takes the host's
  // events, passing a disconnect on without ending, and a portion end stops
  // at it, as at a modal dialog.
  NotifyPage,
  // The top of the chain: ends on every end and on the connection's end, and
  // re-reads the battery state on a battery change.
  MainDialog,
};

// What one dialog does with one event.
struct EventRoute {
  enum class Pass : uint8_t { Nothing, CompulsoryEnd, PortionEnd, BatteryChange };
  enum class Code : uint8_t { Unchanged, FromEvent, ConnectionEnded };
  enum class Battery : uint8_t { Nothing, ReadEndingOnFailure, ReadReportingFailure };

  bool handled = true;        // false: the window's default processing
  Pass pass = Pass::Nothing;  // the message passed to the window above
  uint32_t passValue = 0;     // its wParam
  Code code = Code::Unchanged;
  bool ends = false;
  Battery battery = Battery::Nothing;  // the main dialog's battery reading

  friend bool operator==(const EventRoute&, const EventRoute&) = default;
};

// The one relay: what a dialog at `chain` does with `event`.
EventRoute RouteCameraEvent(const CameraEvent& event, EventChain chain);

// Passes the route's message to `above`: a battery change is sent (handled
// before this returns), an end is posted (delivered after the sender has
// ended). Nothing when there is no message or no window.
void PassOn(const EventRoute& route, ui::WindowHandle above);

// An event that still runs while a dialog ends: the end messages and the
// news that the connection has gone, which every dialog passes on.
bool RunsWhileEnding(const CameraEvent& event);

}  // namespace csu
