// The outside user of the end-to-end tests: starts the demo host, finds its
// windows on the X server and drives them with synthesised input.
//
//   e2e_client scenario DEMO PROFILE WORKDIR   the camera-settings session
//   e2e_client wait TITLE SECONDS              waits for a painted window
//   e2e_client shot TITLE SECONDS FILE.png     ... and saves what it shows
//   e2e_client measure DEMO PROFILE WORKDIR    start-up, click-to-frame and memory figures

// The UI layer's headers come before Xlib's, whose macros (None) would clash.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "DialogGeometry.h"
#include "XTestClient.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using csu::e2e::ScreenWindow;
using csu::e2e::XTestClient;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Camera Settings";

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // The exit status, or nullopt when it did not end in time.
  std::optional<int> Wait(std::chrono::milliseconds timeout, rusage* usage = nullptr) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      int status = 0;
      rusage u{};
      const pid_t r = wait4(pid, &status, WNOHANG, &u);
      if (r == pid) {
        pid = -1;
        if (usage != nullptr) *usage = u;
        return status;
      }
      std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
  }
};

bool Spawn(Child& child, const std::string& demo, const std::string& state) {
  std::vector<std::string> args = {demo, "--camera", "alpha", "--state", state};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("TZ", "UTC", 1);
  return posix_spawn(&child.pid, demo.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

void WriteJson(const std::string& path, const nlohmann::json& j) {
  std::ofstream(path) << j.dump(2);
}

std::string Describe(std::optional<int> status) {
  if (!status) return "did not exit";
  if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
  return "exit " + std::to_string(WEXITSTATUS(*status));
}

bool ExitedZero(std::optional<int> status) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

csu::ui::Point ScreenPoint(const ScreenWindow& w, csu::ui::Point client) {
  return {w.x + client.x, w.y + client.y};
}

int Scenario(const std::string& demo, const std::string& profile, const std::string& dir) {
  XTestClient x;
  if (!x.Open()) {
    std::printf("FAILED: no X display with XTest\n");
    return 1;
  }
  const std::string state = dir + "/state.json";
  nlohmann::json initial = ReadJson(profile);
  Check(!initial.is_discarded(), "profile " + profile + " reads");
  if (initial.is_discarded()) return 1;
  WriteJson(state, initial);

  const csu::e2e::DialogGeometry geometry;
  {
    Child child;
    Check(Spawn(child, demo, state), "demo starts");
    auto w = x.WaitFor(kTitle, 15s);
    Check(w.has_value(), "\"Camera Settings\" is on the screen");
    if (!w) return 1;
    Check(w->width == geometry.DialogSize().width && w->height == geometry.DialogSize().height,
          "window is the dialog's client size " + std::to_string(w->width) + "x" +
              std::to_string(w->height));
    x.SavePng(*w, dir + "/camera-settings.png");

    const auto owner = ScreenPoint(*w, geometry.PageControlCentre(1050));
    x.Click(owner.x, owner.y);
    std::this_thread::sleep_for(100ms);
    x.Tap(XK_End);
    for (int i = 0; i < 40; ++i) x.Tap(XK_BackSpace);
    x.Type("E2E Tester");
    std::this_thread::sleep_for(100ms);
    const auto fromPc = ScreenPoint(*w, geometry.PageControlCentre(1059));
    x.Click(fromPc.x, fromPc.y);
    std::this_thread::sleep_for(200ms);
    x.SavePng(*w, dir + "/after-from-pc.png");
    const auto ok = ScreenPoint(*w, geometry.DialogControlCentre(1305));
    x.Click(ok.x, ok.y);

    const auto status = child.Wait(15s);
    Check(ExitedZero(status), "demo ends after OK (" + Describe(status) + ")");
    Check(x.WaitGone(kTitle, 2s), "the window has gone");
  }
  nlohmann::json saved = ReadJson(state);
  Check(!saved.is_discarded(), "the state file was saved");
  if (saved.is_discarded()) return 1;
  Check(saved.value("ownerName", std::string()) == "E2E Tester",
        "owner's name saved: \"" + saved.value("ownerName", std::string()) + "\"");
  const long long cameraTime = saved.value("cameraTime", 0LL);
  const long long now = static_cast<long long>(std::time(nullptr));
  Check(std::llabs(cameraTime - now) <= 300,
        "camera time is the PC's: " + std::to_string(cameraTime) + " vs " + std::to_string(now));

  // Second session: the host reports the camera's disconnection while the
  // dialog is open; every window closes and the host's call returns.
  saved["notifications"] = nlohmann::json::array({{{"atMs", 4000}, {"disconnect", true}}});
  WriteJson(state, saved);
  {
    Child child;
    const auto started = Clock::now();
    Check(Spawn(child, demo, state), "demo starts again");
    auto w = x.WaitFor(kTitle, 15s);
    Check(w.has_value(), "\"Camera Settings\" is on the screen again");
    Check(Clock::now() - started < 4000ms, "it showed before the disconnection");
    const auto status = child.Wait(15s);
    Check(ExitedZero(status), "demo ends after the disconnection (" + Describe(status) + ")");
    Check(x.CountTitled() == 0, "no window is left");
  }
  return failures == 0 ? 0 : 1;
}

int WaitTitle(const std::string& title, int seconds, const std::string& png = {}) {
  XTestClient x;
  if (!x.Open()) return 2;
  auto w = x.WaitFor(title, std::chrono::seconds(seconds));
  if (!w) return 1;
  return png.empty() || x.SavePng(*w, png) ? 0 : 1;
}

// Milliseconds since start.
double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Grabs the area until it differs from before; the time it took, or -1.
double TimeToChange(XTestClient& x, const ScreenWindow& area, const std::string& before,
                    Clock::time_point start) {
  std::string now;
  while (Since(start) < 2000) {
    if (x.Grab(area, now) && now != before) return Since(start);
  }
  return -1;
}

int Measure(const std::string& demo, const std::string& profile, const std::string& dir) {
  XTestClient x;
  if (!x.Open()) return 2;
  const std::string state = dir + "/measure-state.json";
  WriteJson(state, ReadJson(profile));
  const csu::e2e::DialogGeometry geometry;

  Child child;
  const auto start = Clock::now();
  if (!Spawn(child, demo, state)) return 2;
  std::optional<ScreenWindow> w;
  while (!w && Since(start) < 15000) w = x.WaitFor(kTitle, 1ms);
  if (!w) return 1;
  const double firstFrame = Since(start);

  // Press and release "Cancel" with the pointer moved off it in between: two
  // repaints (pressed, released) and no click.
  const auto cancel = geometry.DialogControlCentre(1048);
  ScreenWindow button{w->id, w->x + cancel.x - 20, w->y + cancel.y - 8, 40, 16};
  std::vector<double> samples;
  for (int i = 0; i < 20; ++i) {
    std::string before;
    x.Grab(button, before);
    XTestFakeMotionEvent(x.Dpy(), -1, w->x + cancel.x, w->y + cancel.y, CurrentTime);
    auto t = Clock::now();
    XTestFakeButtonEvent(x.Dpy(), Button1, True, CurrentTime);
    XFlush(x.Dpy());
    samples.push_back(TimeToChange(x, button, before, t));
    x.Grab(button, before);
    XTestFakeMotionEvent(x.Dpy(), -1, w->x + 2, w->y + 2, CurrentTime);
    t = Clock::now();
    XFlush(x.Dpy());
    samples.push_back(TimeToChange(x, button, before, t));
    XTestFakeButtonEvent(x.Dpy(), Button1, False, CurrentTime);
    XSync(x.Dpy(), False);
    std::this_thread::sleep_for(20ms);
  }
  std::sort(samples.begin(), samples.end());
  x.Tap(XK_Escape);
  rusage usage{};
  const auto status = child.Wait(10s, &usage);
  std::printf("first frame after start: %.1f ms\n", firstFrame);
  std::printf("input to repainted frame: median %.2f ms, max %.2f ms (%zu samples)\n",
              samples[samples.size() / 2], samples.back(), samples.size());
  std::printf("peak memory (max RSS): %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("demo: %s\n", Describe(status).c_str());
  return ExitedZero(status) && samples.front() >= 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 4 && a[0] == "scenario") return Scenario(a[1], a[2], a[3]);
  if (a.size() == 3 && a[0] == "wait") return WaitTitle(a[1], std::atoi(a[2].c_str()));
  if (a.size() == 4 && a[0] == "shot") return WaitTitle(a[1], std::atoi(a[2].c_str()), a[3]);
  if (a.size() == 4 && a[0] == "measure") return Measure(a[1], a[2], a[3]);
  std::fprintf(stderr,
               "usage: e2e_client scenario|measure DEMO PROFILE WORKDIR | wait TITLE SECONDS | "
               "shot TITLE SECONDS FILE\n");
  return 2;
}
