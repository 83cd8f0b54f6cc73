#pragma once

#include <poll.h>

#include <optional>
#include <span>
#include <vector>

#include "ui/core/Clock.h"

namespace csu::ui {

// Descriptors and deadlines of the layer's own, besides the display, that the
// event loop serves: a connection to an outside service, such as the
// accessibility bus. Sources are served whichever loop runs (the nested loops
// of modal dialogs too), during a host's turn as well, and at least every 50 ms
// while the loop is busy. UI thread only.
class LoopSource {
 public:
  virtual ~LoopSource() = default;
  // Before a wait: appends the descriptors to wait for and returns the time
  // until the source's next deadline (nullopt: none; 0: work is ready now).
  virtual std::optional<Milliseconds> Prepare(std::vector<pollfd>& fds) = 0;
  // After the wait, with revents set in the descriptors Prepare appended (all
  // clear when the wait ended for another reason). Follows every Prepare.
  // True when it handled something.
  virtual bool Dispatch(std::span<const pollfd> fds) = 0;
};

// A source stays the caller's; it must be removed before it goes. Adding one
// twice adds it once. With no source the loop costs nothing more.
void AddLoopSource(LoopSource* source);
void RemoveLoopSource(LoopSource* source);

}  // namespace csu::ui
