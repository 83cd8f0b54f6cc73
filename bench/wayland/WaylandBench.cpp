// The dialogs' figures on a Wayland compositor (run under a headless sway:
// scripts/measure-wayland.sh):
//  - FirstFrame: from starting the demo to its main dialog on the screen (sway
//    makes a window known to its foreign-toplevel clients when its first
//    frame is committed), and the demo's peak memory (max RSS) when Escape
//    then ends it;
//  - PointerPeak: the demo's peak memory when the pointer comes over its main
//    dialog (the cursor) and a click on "Cancel" ends it (a pressed button
//    repainted while the compositor may still hold the last frame);
//  - IdleWakeUps: how often the demo wakes while its main dialog is open and idle;
//  - ClickToFrame: in this process, from a press or a pointer movement of the
//    compositor's virtual pointer on "Cancel" to the presenter's commit of the
//    repainted button.
#include <benchmark/benchmark.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "WindowWatch.h"
#include "camsetui/camsetui.h"
#include "e2e/DialogGeometry.h"
#include "e2e/HostProcess.h"
#include "e2e/SwayTree.h"
#include "e2e/WaylandInput.h"
#include "sim/VirtualCamera.h"
#include "ui/core/Backend.h"
#include "ui/core/EventLoop.h"
#include "ui/core/WindowTable.h"
#include "ui/display/wayland/WaylandPresenter.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kTitle = "Camera Settings";

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- The demo as its own process ------------------------------------------

std::string DemoPath() {
  const char* demo = std::getenv("CAMSETUI_DEMO");
  return demo != nullptr ? demo : "tools/camsetui-demo/camsetui-demo";
}

pid_t SpawnDemo() {
  std::string path = DemoPath(), camera = "--camera", alpha = "alpha";
  char* argv[] = {path.data(), camera.data(), alpha.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
}

// The demo's peak memory in MiB once it has ended (-1: it did not end).
double PeakOnExit(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, WNOHANG, &usage) == pid) return usage.ru_maxrss / 1024.0;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Ends the demo with Escape and gives its peak memory in MiB (-1: it did not end).
double CloseDemo(pid_t pid, csu::testing::WaylandInput& input) {
  csu::e2e::SwayCommand("[title=\"Camera Settings\"] focus");
  input.Tap(XKB_KEY_Escape);
  return PeakOnExit(pid);
}

// The demo's window as sway maps it, and the user who closes it.
struct Session {
  WindowWatch watch;
  csu::testing::WaylandInput input;
  // The demo started until its main dialog is on the screen; -1 when it did not start.
  pid_t Start(benchmark::State& state) {
    if (!watch.Ok() || !input.Ok()) {
      state.SkipWithError("no sway with foreign toplevels and virtual input (run under sway)");
      return -1;
    }
    const pid_t pid = SpawnDemo();
    if (pid < 0 || !watch.WaitFor(kTitle, 10s)) {
      state.SkipWithError("the demo showed no window");
      return -1;
    }
    return pid;
  }
};

void FirstFrame(benchmark::State& state) {
  Session session;
  double peak = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const pid_t pid = session.Start(state);
    if (pid < 0) return;
    state.SetIterationTime(MsSince(start) / 1000.0);
    std::this_thread::sleep_for(100ms);
    peak = std::max(peak, CloseDemo(pid, session.input));
  }
  state.counters["peak_rss_MiB"] = peak;
}

void PointerPeak(benchmark::State& state) {
  Session session;
  double peak = 0;
  const csu::ui::Point cancel = csu::e2e::DialogGeometry().DialogControlCentre(1048);
  for (auto _ : state) {
    const auto start = Clock::now();
    const pid_t pid = session.Start(state);
    if (pid < 0) return;
    const auto view = csu::e2e::WaitForView(kTitle, 5s);
    if (!view) {
      state.SkipWithError("sway shows no main dialog");
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    const csu::ui::Rect client = csu::e2e::ClientArea(*view);
    session.input.MoveTo(client.x + client.width / 2, client.y + client.height / 2);
    std::this_thread::sleep_for(100ms);
    session.input.Click(client.x + cancel.x, client.y + cancel.y);
    peak = std::max(peak, PeakOnExit(pid));
    session.input.MoveTo(0, 0);
    state.SetIterationTime(MsSince(start) / 1000.0);
  }
  state.counters["peak_rss_MiB"] = peak;
}

void IdleWakeUps(benchmark::State& state) {
  Session session;
  for (auto _ : state) {
    const pid_t pid = session.Start(state);
    if (pid < 0) return;
    std::this_thread::sleep_for(1s);  // the first frames and the start-up work are over
    state.counters["wakeups_per_s"] = csu::e2e::WakeUpsPerSecond(pid, 3s);
    state.SetIterationTime(3);
    CloseDemo(pid, session.input);
  }
}

// ---- Click to frame, in this process ----------------------------------------

void ClickToFrame(benchmark::State& state) {
  using namespace csu::ui;
  csu::sim::VirtualCamera camera;
  if (!camera.Load(csu::sim::VirtualCamera::BuiltInProfile("alpha"))) {
    state.SkipWithError("profile");
    return;
  }
  std::atomic<int> commits{0};
  std::atomic<int64_t> committedAt{0};
  std::atomic<bool> hooked{false};
  auto previous = EventLoop::SetIdleHook([&] {
    if (hooked) return false;
    Window* active = ActiveWindow();
    auto* presenter = dynamic_cast<wayland::WaylandPresenter*>(InstalledBackend());
    if (active == nullptr || active->Text() != kTitle || presenter == nullptr) return false;
    presenter->SetFrameObserver([&](WindowHandle) {
      committedAt = Clock::now().time_since_epoch().count();
      ++commits;
    });
    hooked = true;
    return false;
  });
  std::vector<double> samples;
  std::thread user([&] {
    const auto view = csu::e2e::WaitForView(kTitle, 10s);
    csu::testing::WaylandInput input;
    while (!hooked) std::this_thread::sleep_for(10ms);
    if (!view || !input.Ok()) return;
    const csu::ui::Rect client = csu::e2e::ClientArea(*view);
    const csu::ui::Point cancel = csu::e2e::DialogGeometry().DialogControlCentre(1048);
    // Press "Cancel", move off it (it is drawn raised again), come back
    // (pressed again), leave and release: a repaint each, and no click.
    const auto measure = [&](const std::function<void()>& act) {
      std::this_thread::sleep_for(30ms);
      const int before = commits;
      const auto start = Clock::now();
      act();
      for (int i = 0; i < 2000 && commits == before; ++i) std::this_thread::sleep_for(50us);
      if (commits == before) return;
      const auto at = Clock::time_point(Clock::duration(committedAt.load()));
      samples.push_back(std::chrono::duration<double, std::milli>(at - start).count());
    };
    input.MoveTo(client.x + cancel.x, client.y + cancel.y);
    for (int i = 0; i < 20; ++i) {
      measure([&] { input.Press(true, false); });
      measure([&] { input.MoveTo(client.x + 2, client.y + 2, false); });
      input.Press(false);
      input.MoveTo(client.x + cancel.x, client.y + cancel.y);
    }
    input.Tap(XKB_KEY_Escape);
  });
  for (auto _ : state) {
    ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback());
    state.SetIterationTime(0.001);
  }
  user.join();
  EventLoop::SetIdleHook(previous);
  if (samples.empty()) {
    state.SkipWithError("no repaint was seen");
    return;
  }
  std::sort(samples.begin(), samples.end());
  state.counters["median_ms"] = samples[samples.size() / 2];
  state.counters["max_ms"] = samples.back();
  state.counters["samples"] = static_cast<double>(samples.size());
}

BENCHMARK(FirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PointerPeak)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(IdleWakeUps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClickToFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
