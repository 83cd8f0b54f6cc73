// A host that loads the shared library at run time, runs a whole session on
// the virtual camera (the dialog opens, the camera disconnects, it closes),
// unloads the library and checks that nothing of it stays mapped: a host may
// load and unload the library as often as it likes.
//   camsetui-unload-probe LIBRARY   (exit status 0: unloaded)
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"

namespace {

using ShowFunction = uint32_t (*)(uint32_t, const CsuCameraFunction*, CsuNotifyWindowCallback);
using RegisterFunction = uint32_t (*)(const char*);
using PostFunction = int (*)(CsuWindow, uint32_t, uintptr_t, intptr_t);

RegisterFunction registerMessage = nullptr;
PostFunction postMessage = nullptr;

bool IsMapped(const std::string& library) {
  const std::string name = library.substr(library.rfind('/') + 1);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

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

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: camsetui-unload-probe LIBRARY\n");
    return 2;
  }
  const std::string library = argv[1];
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), dlerror());
    return 2;
  }
  auto show = reinterpret_cast<ShowFunction>(dlsym(handle, "ShowCamSetUI"));
  registerMessage = reinterpret_cast<RegisterFunction>(dlsym(handle, "CsuRegisterWindowMessage"));
  postMessage = reinterpret_cast<PostFunction>(dlsym(handle, "CsuPostMessage"));
  if (!show || !registerMessage || !postMessage) {
    std::fprintf(stderr, "the library lacks its interface\n");
    return 2;
  }

  uint32_t result = 99;
  {
    csu::sim::VirtualCamera camera;
    if (!camera.Load(csu::sim::VirtualCamera::BuiltInProfile("alpha"))) return 2;
    // The camera goes away once the dialog has told it where to post.
    std::thread host([&] {
      while (camera.LastNotifyWindow() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      camera.PostDisconnect();
    });
    result = show(camera.Handle(), camera.Table(), camera.NotifyCallback());
    host.join();
  }
  registerMessage = nullptr;
  postMessage = nullptr;
  if (result != 0) {
    std::fprintf(stderr, "ShowCamSetUI returned %u\n", result);
    return 1;
  }
  if (!IsMapped(library)) {
    std::fprintf(stderr, "the library was not mapped while loaded\n");
    return 2;
  }
  if (dlclose(handle) != 0) {
    std::fprintf(stderr, "dlclose: %s\n", dlerror());
    return 1;
  }
  if (IsMapped(library)) {
    std::fprintf(stderr, "%s is still mapped after dlclose\n", library.c_str());
    return 1;
  }
  return 0;
}
