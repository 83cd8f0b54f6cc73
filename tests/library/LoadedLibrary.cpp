/*
 * Opens the library with dlopen and routes the C calls of the virtual camera to it through two
 * pointers shared by the whole process. The constructor fills them, Show calls the entry point,
 * and Close clears them before unloading. Because they are shared, one library can be served at a
 * time. The two functions at the end read /proc to tell whether the library is still mapped and
 * how many threads run.
 */
#include "LoadedLibrary.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cstdio>
#include <fstream>

namespace {

uint32_t (*registerMessage)(const char*) = nullptr;
int (*postMessage)(CsuWindow, uint32_t, uintptr_t, intptr_t) = nullptr;

}  // namespace

// The virtual camera posts its notifications through the library it was
// handed, here the one loaded at run time.
extern "C" uint32_t CsuRegisterWindowMessage(const char* name) {
  return registerMessage ? registerMessage(name) : 0;
}
extern "C" int CsuPostMessage(CsuWindow window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) {
  return postMessage ? postMessage(window, message, wParam, lParam) : 0;
}

namespace csu::probe {

LoadedLibrary::LoadedLibrary(const std::string& path) {
  // RTLD_LOCAL keeps the library's symbols apart from the functions of the same names defined
  // above.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    return;
  }
  show_ = reinterpret_cast<decltype(show_)>(dlsym(handle_, "ShowCamSetUI"));
  registerMessage =
      reinterpret_cast<decltype(registerMessage)>(dlsym(handle_, "CsuRegisterWindowMessage"));
  postMessage = reinterpret_cast<decltype(postMessage)>(dlsym(handle_, "CsuPostMessage"));
  if (!show_ || !registerMessage || !postMessage) {
    std::fprintf(stderr, "%s lacks its interface\n", path.c_str());
    // IsOpen now says false, but handle_ stays set so that Close can still unload the library.
    show_ = nullptr;
  }
}

uint32_t LoadedLibrary::Show(uint32_t camera, const CsuCameraFunction* table,
                             CsuNotifyWindowCallback notify) {
  return show_ ? show_(camera, table, notify) : 99;
}

bool LoadedLibrary::Close() {
  // Cleared before dlclose, so a late notification gets 0 instead of jumping into unmapped code.
  registerMessage = nullptr;
  postMessage = nullptr;
  show_ = nullptr;
  // Closing twice, or after a failed load, counts as success.
  if (!handle_) return true;
  const bool closed = dlclose(handle_) == 0;
  if (!closed) std::fprintf(stderr, "dlclose: %s\n", dlerror());
  handle_ = nullptr;
  return closed;
}

bool IsMapped(const std::string& library) {
  // Without a slash, rfind gives npos and npos + 1 is 0, so the whole name is kept.
  const std::string name = library.substr(library.rfind('/') + 1);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

int ThreadCount() {
  int count = 0;
  // Each thread has a numbered entry here; "." and ".." are skipped. The count is 0 if the folder
  // cannot be opened.
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* e = readdir(tasks)) count += e->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

}  // namespace csu::probe
