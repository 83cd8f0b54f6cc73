#include "ui/core/ProcessResources.h"

#include <array>
#include <cstddef>
#include <mutex>

namespace csu::ui {

namespace {

struct Kept {
  void* object;
  void (*release)(void*);
};

// A table with nothing to construct or destroy, so that it is there before
// the first object is kept and after the last one is released, whatever the
// order in which the process starts and ends.
constinit std::mutex keptMutex;
constinit std::array<Kept, 64> kept{};
constinit std::size_t keptCount = 0;

}  // namespace

void KeepUntilRelease(void* object, void (*release)(void*)) {
  std::lock_guard lock(keptMutex);
  // Past the table's size an object is kept for good, as every one was.
  if (keptCount < kept.size()) kept[keptCount++] = {object, release};
}

void ReleaseProcessResources() {
  for (;;) {
    Kept next{};
    {
      std::lock_guard lock(keptMutex);
      if (keptCount == 0) return;
      next = kept[--keptCount];
    }
    next.release(next.object);
  }
}

}  // namespace csu::ui
