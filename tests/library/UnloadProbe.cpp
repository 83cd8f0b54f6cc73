// A host that loads the shared library at run time, runs a whole session on
// the virtual camera (the dialog opens, the camera disconnects, it closes)
// and unloads the library, several times over, and checks that each time
// nothing of it stays mapped and no descriptor of it stays open: a host may
// load and unload the library as often as it likes.
//   camsetui-unload-probe LIBRARY [CYCLES]   (exit status 0: unloaded every time)
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "LoadedLibrary.h"
#include "sim/VirtualCamera.h"

namespace {

// The open descriptors, each with what it is ("anon_inode:[eventfd]", a path).
std::set<std::string> OpenDescriptors() {
  std::set<std::string> open;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return open;
  const int own = dirfd(folder);
  while (dirent* e = readdir(folder)) {
    if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
    char target[256] = {};
    const std::string link = std::string("/proc/self/fd/") + e->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    open.insert(std::string(e->d_name) + " " + (n > 0 ? std::string(target, n) : "?"));
  }
  closedir(folder);
  return open;
}

}  // namespace

namespace {

// Loads the library, runs a session on it and unloads it: 0 when it is gone
// again.
int Cycle(const std::string& library) {
  csu::probe::LoadedLibrary loaded(library);
  if (!loaded.IsOpen()) return 2;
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
    result = loaded.Show(camera.Handle(), camera.Table(), camera.NotifyCallback());
    host.join();
  }
  if (result != 0) {
    std::fprintf(stderr, "ShowCamSetUI returned %u\n", result);
    return 1;
  }
  if (!csu::probe::IsMapped(library)) {
    std::fprintf(stderr, "the library was not mapped while loaded\n");
    return 2;
  }
  if (!loaded.Close()) return 1;
  if (csu::probe::IsMapped(library)) {
    std::fprintf(stderr, "%s is still mapped after dlclose\n", library.c_str());
    return 1;
  }
  return 0;
}

// Runs the cycles, each followed by a look at the open descriptors.
int Cycles(const std::string& library, int cycles, const std::set<std::string>& before) {
  for (int i = 1; i <= cycles; ++i) {
    if (const int failed = Cycle(library)) {
      std::fprintf(stderr, "in cycle %d\n", i);
      return failed;
    }
    const std::set<std::string> after = OpenDescriptors();
    if (after != before) {
      std::fprintf(stderr, "after cycle %d, %zu descriptors are open where %zu were:\n", i,
                   after.size(), before.size());
      for (const std::string& d : after)
        if (!before.count(d)) std::fprintf(stderr, "  %s\n", d.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: camsetui-unload-probe LIBRARY [CYCLES]\n");
    return 2;
  }
  const std::string library = argv[1];
  const int cycles = argc == 3 ? std::atoi(argv[2]) : 1;
  // A cache folder of its own: the first session finds its font the slow way
  // (fontconfig, FreeType), the later ones in the files the first one left.
  char cache[] = "/tmp/camsetui-unload-XXXXXX";
  if (!mkdtemp(cache)) return 2;
  setenv("XDG_CACHE_HOME", cache, 1);
  const std::set<std::string> before = OpenDescriptors();
  const int failed = Cycles(library, cycles, before);
  std::filesystem::remove_all(cache);
  return failed;
}
