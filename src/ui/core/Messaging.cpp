#include "ui/core/Messaging.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/core/CoreState.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Faults.h"
#include "ui/core/ProcessResources.h"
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

// Names are looked up as they are given, without a string made for each.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> ids;
  uint32_t next = msg::FirstRegistered;
};

Registry& TheRegistry() {
  static Registry* r = KeptForProcess<Registry>();
  return *r;
}

}  // namespace

uint32_t RegisterMessage(std::string_view name) {
  if (name.empty() || ShouldFail(Fault::MessageRegistration)) return 0;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.ids.find(name);
  if (it != r.ids.end()) return it->second;
  if (r.next > msg::LastRegistered) return 0;
  uint32_t id = r.next++;
  r.ids.emplace(std::string(name), id);
  return id;
}

}  // namespace csu::ui
