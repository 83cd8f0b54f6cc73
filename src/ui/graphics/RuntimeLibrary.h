#pragma once

#include <dlfcn.h>

#include <string>

#include "ui/core/ProcessResources.h"

namespace csu::ui {

// The font and picture libraries (fontconfig, FreeType, libpng, zlib) are
// opened by their sonames when a run first needs them, not mapped at every
// start: most runs take the font from its memo, the glyphs from the glyph
// file and the pictures compiled in decoded, and never need them.

// Opens the library (RTLD_LOCAL: its symbols stay out of the host's way);
// null when it cannot be opened. Once opened it stays for the process
// (RTLD_NODELETE), even when this library is unloaded: fontconfig and D-Bus
// keep state of their own that nothing can take back.
inline void* OpenRuntimeLibrary(const char* soname) {
  return dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

// Sets function to the library's function of that name; false when it is missing.
template <class F>
bool FindRuntimeFunction(void* library, F& function, const char* name) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// Opens the library and binds the functions of a T with bind(library, t),
// false when one is missing. The bound T, kept with the library until the
// process's resources are released (ui/core/ProcessResources.h), or null (the
// library is closed again).
template <class T, class Bind>
const T* LoadRuntimeLibrary(const char* soname, Bind bind) {
  struct Loaded {
    T functions;
    void* library = nullptr;
  };
  void* library = OpenRuntimeLibrary(soname);
  if (!library) return nullptr;
  auto* loaded = new Loaded{T(), library};
  if (!bind(library, loaded->functions)) {
    delete loaded;
    dlclose(library);
    return nullptr;
  }
  KeepUntilRelease(loaded, [](void* object) {
    auto* l = static_cast<Loaded*>(object);
    dlclose(l->library);
    delete l;
  });
  return &loaded->functions;
}

// The file a loaded function came from; empty when it cannot be told.
inline std::string RuntimeLibraryFile(void* function) {
  Dl_info info{};
  if (dladdr(function, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

}  // namespace csu::ui
