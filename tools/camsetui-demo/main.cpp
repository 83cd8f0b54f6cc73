// camsetui-demo: a host program that opens the camera-settings dialogs on
// the virtual camera.
//
//   camsetui-demo [--camera PROFILE-or-FILE] [--state FILE]
//   camsetui-demo --snapshot DIR [--camera PROFILE-or-FILE] [--scale N]
//
// PROFILE is one of the built-in profiles (alpha, beta, gamma, delta,
// other) or the path of a JSON profile. With --state the camera starts from
// FILE when it exists and saves its state back to it at the end.
// --snapshot renders, headless, each dialog the profile's camera reaches to
// PNG files in DIR (through camsetui-snapshot, installed beside it).
//
// Exit status: 0 when the dialogs ran and the state (if any) was saved, 1
// when ShowCamSetUI did not run them or the state could not be saved, 2 for
// bad arguments or a camera that cannot be loaded.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"

namespace {

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: camsetui-demo [--camera PROFILE-or-FILE] [--state FILE]\n"
               "       camsetui-demo --snapshot DIR [--camera PROFILE-or-FILE] [--scale N]\n"
               "  PROFILE: alpha, beta, gamma, delta or other (default alpha)\n");
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char* ResultText(uint32_t result) {
  switch (result) {
    case CSU_RESULT_DONE:
      return "the settings dialog ran";
    case CSU_RESULT_DEVICE_INFO_FAILED:
      return "the camera's device information could not be read";
    case CSU_RESULT_REGISTRATION_FAILED:
      return "the window messages could not be registered";
    case CSU_RESULT_NO_DISPLAY:
      return "no display could be opened";
    case CSU_RESULT_ALREADY_RUNNING:
      return "refused: the settings dialog is already running";
    default:
      return "unknown result";
  }
}

// The snapshot program, found from this program's own folder: installed in
// libexec/camsetui/, in the build tree beside the demo's folder. Empty when
// neither is there.
std::string SnapshotProgram() {
#if defined(CAMSETUI_SNAPSHOT_INSTALLED) && defined(CAMSETUI_SNAPSHOT_BUILT)
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string folder(self, static_cast<size_t>(n));
  folder.erase(folder.rfind('/') + 1);
  for (const char* relative : {CAMSETUI_SNAPSHOT_INSTALLED, CAMSETUI_SNAPSHOT_BUILT}) {
    const std::string path = folder + relative;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
#endif
  return {};
}

// Hands over to the snapshot program, which drives the dialogs headless.
int RunSnapshot(const std::string& dir, const std::string& camera, const std::string& scale) {
  const std::string program = SnapshotProgram();
  if (program.empty()) {
    std::fprintf(stderr,
                 "camsetui-demo: --snapshot needs camsetui-snapshot, which is not installed "
                 "beside this program\n");
    return 1;
  }
  std::vector<std::string> args = {program, dir, "--camera", camera};
  if (!scale.empty()) args.insert(args.end(), {"--scale", scale});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  std::fprintf(stderr, "camsetui-demo: cannot run %s: %s\n", argv[0], std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string camera = "alpha";
  std::string statePath;
  std::string snapshotDir;
  std::string scale;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--camera" || arg == "--state") && i + 1 < argc) {
      (arg == "--camera" ? camera : statePath) = argv[++i];
    } else if ((arg == "--snapshot" || arg == "--scale") && i + 1 < argc) {
      (arg == "--snapshot" ? snapshotDir : scale) = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else {
      const bool takesValue =
          arg == "--camera" || arg == "--state" || arg == "--snapshot" || arg == "--scale";
      std::fprintf(
          stderr,
          takesValue ? "camsetui-demo: %s needs a value\n" : "camsetui-demo: unknown option %s\n",
          arg.c_str());
      Usage(stderr);
      return 2;
    }
  }

  if (!snapshotDir.empty()) return RunSnapshot(snapshotDir, camera, scale);

  csu::sim::VirtualCamera cam;
  std::string error;
  bool loaded;
  if (!statePath.empty() && FileExists(statePath)) {
    loaded = cam.LoadFile(statePath, &error);
  } else if (const std::string profile = csu::sim::VirtualCamera::BuiltInProfile(camera);
             !profile.empty()) {
    loaded = cam.Load(profile, &error);
  } else {
    loaded = cam.LoadFile(camera, &error);
  }
  if (!loaded) {
    std::fprintf(stderr, "camsetui-demo: %s\n", error.c_str());
    return 2;
  }

  cam.StartRealTimeNotifications();
  const uint32_t result = ShowCamSetUI(cam.Handle(), cam.Table(), cam.NotifyCallback());
  std::printf("ShowCamSetUI returned %u (%s)\n", result, ResultText(result));

  // A state that cannot be saved is reported; the earlier file stays as it was.
  if (!statePath.empty() && !cam.SaveFile(statePath, &error)) {
    std::fprintf(stderr, "camsetui-demo: cannot save the camera's state to %s: %s\n",
                 statePath.c_str(), error.c_str());
    return 1;
  }
  return result == CSU_RESULT_DONE ? 0 : 1;
}
