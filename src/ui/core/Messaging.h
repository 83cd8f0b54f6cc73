#pragma once

#include <cstdint>
#include <string_view>

#include "ui/core/Message.h"
#include "ui/core/Types.h"

namespace csu::ui {

// Runs the receiver's window procedure now and returns its answer; 0 when the
// window does not exist. UI thread only.
LResult Send(WindowHandle window, const Message& m);
inline LResult Send(WindowHandle window, uint32_t id, WParam w = 0, LParam l = 0) {
  return Send(window, Message{id, w, l});
}

// Queues the message for the window and wakes the event loop. Any thread. False
// when the window does not exist; a message whose window dies before it is
// handled is dropped.
bool Post(WindowHandle window, const Message& m);
inline bool Post(WindowHandle window, uint32_t id, WParam w = 0, LParam l = 0) {
  return Post(window, Message{id, w, l});
}

// Process-wide id for a message name, from msg::FirstRegistered to
// msg::LastRegistered: the same name always gives the same id. 0 on failure (an
// empty name, the range used up, or an injected fault). Any thread.
uint32_t RegisterMessage(std::string_view name);

}  // namespace csu::ui
