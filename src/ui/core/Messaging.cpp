/*
 * Send runs the receiver's procedure on the spot, while Post queues the message and leaves
 * delivery to the event loop. Message names get their ids from a separate table with its own
 * mutex.
 */
#include "ui/core/Messaging.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "ui/core/CoreState.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Faults.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

LResult Send(WindowHandle window, const Message& m) {
  Window* w = FromHandle(window);
  return w ? w->Dispatch(m) : 0;
}

bool Post(WindowHandle window, const Message& m) {
  auto& s = detail::State();
  {
    // Checked under the table lock so that a window dying on the UI thread is seen.
    std::lock_guard tableLock(s.tableMutex);
    if (!detail::LookUp(s, window)) return false;
    // postMutex is taken while tableMutex is held; code that needs both must keep this order or
    // risk a deadlock.
    std::lock_guard lock(s.postMutex);
    s.posted.push_back({window, m, {}});
  }
  EventLoop::Wake();
  return true;
}

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, uint32_t> ids;
  uint32_t next = msg::FirstRegistered;
};

Registry& TheRegistry() {
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

uint32_t RegisterMessage(std::string_view name) {
  if (name.empty() || ShouldFail(Fault::MessageRegistration)) return 0;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.ids.find(std::string(name));
  if (it != r.ids.end()) return it->second;
  // After 0xFFFF is handed out, next is 0x10000 and new names get 0; known names still resolve
  // because their lookup comes first.
  if (r.next > msg::LastRegistered) return 0;
  uint32_t id = r.next++;
  r.ids.emplace(std::string(name), id);
  return id;
}

}  // namespace csu::ui
