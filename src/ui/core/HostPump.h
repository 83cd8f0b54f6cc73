#pragma once

#include <poll.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ui/core/Clock.h"

namespace csu::ui {

// The event loop of the program that hosts the UI layer. While a loop of the
// layer has nothing to do, it waits for the host's descriptors and timer as
// well as its own, and then lets the host run what became ready, so that the
// host's windows keep painting and its timers and I/O go on.
class HostPump {
 public:
  virtual ~HostPump() = default;
  // Before a wait: appends the descriptors the host waits for and returns the
  // time until the host's next timer (nullopt: none; 0: work is ready now).
  virtual std::optional<Milliseconds> Prepare(std::vector<pollfd>& fds) = 0;
  // After the wait, with revents set in the descriptors Prepare appended.
  // Follows every Prepare. It may wait in the host's own loop; the layer's
  // work then waits too, and LoopDescriptor() tells the host when to return.
  virtual void Dispatch(std::span<const pollfd> fds) = 0;
  // The longest time the host goes without a Dispatch (nullopt: no limit).
  virtual std::optional<Milliseconds> Interval() const = 0;
};

// Installs the host's pump (null: none), from any thread; a waiting loop takes
// it up at its next wait. The previous pump lives on until no loop uses it.
void InstallHostPump(std::shared_ptr<HostPump> pump);
std::shared_ptr<HostPump> InstalledHostPump();

// A descriptor that is readable during a host's Dispatch whenever the layer
// has work waiting (a message, input from the display, a timer that is due),
// and quiet while no loop of the layer runs. A host whose Dispatch waits in
// its own loop watches it there so that the dialogs are never kept waiting.
// -1 if it cannot be made.
int LoopDescriptor();

}  // namespace csu::ui
