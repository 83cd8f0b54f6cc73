#pragma once

#include <dlfcn.h>

#include <string>

namespace csu::ui {

// The font and picture libraries (fontconfig, FreeType, libpng, zlib) are
// opened by their sonames when a run first needs them, not mapped at every
// start: most runs take the font from its memo, the glyphs from the glyph
// file and the pictures compiled in decoded, and never need them.

// Opens the library (RTLD_LOCAL: its symbols stay out of the host's way);
// null when it cannot be opened.
inline void* OpenRuntimeLibrary(const char* soname) {
  return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// Sets function to the library's function of that name; false when it is missing.
template <class F>
bool FindRuntimeFunction(void* library, F& function, const char* name) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// Opens the library and binds the functions of a T with bind(library, t),
// false when one is missing. The bound T, kept with the library for the
// process's life, or null (the library is closed again).
template <class T, class Bind>
const T* LoadRuntimeLibrary(const char* soname, Bind bind) {
  void* library = OpenRuntimeLibrary(soname);
  if (!library) return nullptr;
  auto* functions = new T();
  if (!bind(library, *functions)) {
    delete functions;
    dlclose(library);
    return nullptr;
  }
  return functions;
}

// The file a loaded function came from; empty when it cannot be told.
inline std::string RuntimeLibraryFile(void* function) {
  Dl_info info{};
  if (dladdr(function, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

}  // namespace csu::ui
