#include "ui/graphics/StartedOnThread.h"

#include <dlfcn.h>

#include <atomic>

namespace csu::ui {

namespace {

constinit std::atomic<int> threadsAtWork{0};

}  // namespace

int ThreadsStillAtWork() {
  return threadsAtWork.load();
}

void CountThreadAtWork(int change) {
  threadsAtWork.fetch_add(change);
}

void* PinOwnLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PinOwnLibrary), &info) == 0 || info.dli_fname == nullptr)
    return nullptr;
  // Another reference to the object already loaded, found by the name it was loaded by.
  return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

void UnpinOwnLibrary(void* pin) {
  if (pin) dlclose(pin);
}

}  // namespace csu::ui
