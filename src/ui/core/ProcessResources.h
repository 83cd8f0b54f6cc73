#pragma once

#include <utility>

namespace csu::ui {

// What the layer makes once and keeps for the process (the loop's state and
// descriptors, the window table, the registered messages, the services, the
// libraries it opened) is kept here, so that a shared library can let go of
// it when a host unloads it. A program that links the layer keeps it until
// it ends, as before.

// Keeps `object`, which `release` lets go of; released newest first.
void KeepUntilRelease(void* object, void (*release)(void*));

// A T made with `args` and kept until ReleaseProcessResources, for a
// function-local static: `static Registry* r = KeptForProcess<Registry>();`
template <class T, class... Args>
T* KeptForProcess(Args&&... args) {
  T* made = new T(std::forward<Args>(args)...);
  KeepUntilRelease(made, [](void* object) { delete static_cast<T*>(object); });
  return made;
}

// Lets go of everything kept, newest first. Nothing of the layer may run
// afterwards: it is for the end of a shared library, when nothing can call it
// any more.
void ReleaseProcessResources();

}  // namespace csu::ui
