// A host that loads the shared library at run time and calls ShowCamSetUI
// with no display to be had, so that the call returns before the dialogs
// need the font the library started finding on a thread of its own; then it
// unloads the library or exits.
//   camsetui-font-thread-probe LIBRARY quick    the thread ends within the call:
//                                               the library unloads
//   camsetui-font-thread-probe LIBRARY unload   the thread is held up (fontconfig
//                                               reads a FIFO): the library stays
//                                               mapped until the thread has ended
//   camsetui-font-thread-probe LIBRARY exit     the held-up thread ends while the
//                                               process exits
// Exit status 0: the library behaved; a crash is what it guards against.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "LoadedLibrary.h"
#include "sim/VirtualCamera.h"

namespace {

// Lets fontconfig read its configuration from the FIFO, which it opened and
// waits on.
bool Release(const std::string& fifo) {
  const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const char config[] = "<fontconfig/>";
  const bool written = write(fd, config, sizeof config - 1) == sizeof config - 1;
  close(fd);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[2] : "";
  if (mode != "quick" && mode != "unload" && mode != "exit") {
    std::fprintf(stderr, "usage: camsetui-font-thread-probe LIBRARY quick|unload|exit\n");
    return 2;
  }
  const std::string library = argv[1];
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("csu-font-thread-" + std::to_string(getpid()));
  if (mode == "exit") {
    // The probe's process exits with the thread at work: a child of this
    // one, which waits for it and tells how it ended.
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child > 0) {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      std::error_code ignored;
      fs::remove_all(dir, ignored);
      if (!WIFEXITED(status))
        std::fprintf(stderr, "the process did not exit, but ended by a signal\n");
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
  }
  fs::remove_all(dir);
  fs::create_directories(dir / "cache");
  // A cache folder of its own, empty, so that fontconfig is asked; no display.
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  setenv("CAMSETUI_DISPLAY", "x11", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const std::string fifo = (dir / "fonts.conf").string();
  if (mode != "quick") {
    if (mkfifo(fifo.c_str(), 0600) != 0) return 2;
    setenv("FONTCONFIG_FILE", fifo.c_str(), 1);
  }

  csu::probe::LoadedLibrary loaded(library);
  if (!loaded.IsOpen()) return 2;
  uint32_t result = 99;
  {
    csu::sim::VirtualCamera camera;
    if (!camera.Load(csu::sim::VirtualCamera::BuiltInProfile("alpha"))) return 2;
    result = loaded.Show(camera.Handle(), camera.Table(), camera.NotifyCallback());
  }
  if (result != CSU_RESULT_NO_DISPLAY) {
    std::fprintf(stderr, "ShowCamSetUI returned %u, not %u\n", result, CSU_RESULT_NO_DISPLAY);
    return 1;
  }

  int status = 0;
  if (mode == "exit") {
    // The thread goes on while the process exits; it may still write its
    // cache files, so the parent removes the folder once the process is gone.
    return Release(fifo) ? 0 : 2;
  }
  // The threads there are while the font's thread is held up: it is one of
  // them (a sanitizer's runtime may keep one of its own besides).
  const int held = csu::probe::ThreadCount();
  if (!loaded.Close()) return 1;
  if (mode == "quick") {
    if (csu::probe::IsMapped(library)) {
      std::fprintf(stderr, "%s is still mapped after dlclose\n", library.c_str());
      status = 1;
    }
  } else {
    if (!csu::probe::IsMapped(library)) {
      std::fprintf(stderr, "%s was unmapped while its thread was held up\n", library.c_str());
      status = 1;
    }
    if (!Release(fifo)) return 2;
    // The thread ends in the code that stayed mapped.
    for (int i = 0; i < 3000 && csu::probe::ThreadCount() >= held; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (csu::probe::ThreadCount() >= held) {
      std::fprintf(stderr, "the font thread did not end\n");
      status = 1;
    }
  }
  fs::remove_all(dir);
  return status;
}
