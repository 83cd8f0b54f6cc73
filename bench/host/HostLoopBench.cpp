// Wake-ups of the whole process while the main dialog is open and idle: the
// voluntary context switches of all its threads, over two seconds of a
// session that the virtual camera ends with a disconnection. The host has a
// timer of its own that ticks every second, as a clock label would; what the
// library adds is the figure beyond those ticks. On the Wayland compositor or
// X server the session names (WAYLAND_DISPLAY first), otherwise headless.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>

#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"

namespace {

using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kTick = 1000ms;
// Ticks 1 and 3 frame the measurement; the camera ends the session after it.
constexpr int kFirstSample = 1;
constexpr int kLastSample = 3;
constexpr int kDisconnectMs = 3500;

long ContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

// A host whose loop has one timer, ticking every second.
struct Host {
  Steady::time_point nextTick = Steady::now() + kTick;
  int ticks = 0;
  long switchesAtFirst = 0;
  long switchesAtLast = 0;
  Steady::time_point first;
  Steady::time_point last;

  int MsToTick() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Steady::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
  }
  void TickIfDue() {
    if (Steady::now() < nextTick) return;
    nextTick += kTick;
    ++ticks;
    if (ticks == kFirstSample) {
      switchesAtFirst = ContextSwitches();
      first = Steady::now();
    } else if (ticks == kLastSample) {
      switchesAtLast = ContextSwitches();
      last = Steady::now();
    }
  }
};

enum class Style {
  // The library waits for the host's timeout (a GLib context's way).
  HostTimeout,
  // The host waits in its own loop, watching the library's descriptor (Qt's way).
  HostWaits,
};

int PrepareWithTimeout(void* user, CsuPollFd**, int* timeoutMs) {
  *timeoutMs = static_cast<Host*>(user)->MsToTick();
  return 0;
}
void DispatchTimer(void* user, CsuPollFd*, int) {
  static_cast<Host*>(user)->TickIfDue();
}
int PrepareReadyNow(void*, CsuPollFd**, int* timeoutMs) {
  *timeoutMs = 0;
  return 0;
}
void DispatchWaiting(void* user, CsuPollFd*, int) {
  auto* host = static_cast<Host*>(user);
  pollfd dialogs{CsuLoopDescriptor(), POLLIN, 0};
  poll(&dialogs, 1, host->MsToTick());
  host->TickIfDue();
}

void IdleModalDialog(benchmark::State& state, Style style) {
  auto isSet = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) setenv("CAMSETUI_DISPLAY", "headless", 1);
  for (auto _ : state) {
    csu::sim::VirtualCamera camera;
    if (!camera.Load(csu::sim::VirtualCamera::BuiltInProfile("alpha"))) {
      state.SkipWithError("no profile");
      return;
    }
    camera.Modify([](csu::sim::CameraState& s) {
      s.notifications = {{kDisconnectMs, 0, CSU_NOTIFY_DISCONNECT}};
    });
    Host host;
    CsuHostLoop loop{};
    loop.size = sizeof loop;
    loop.user = &host;
    loop.Prepare = style == Style::HostTimeout ? PrepareWithTimeout : PrepareReadyNow;
    loop.Dispatch = style == Style::HostTimeout ? DispatchTimer : DispatchWaiting;
    CsuSetHostLoop(&loop);
    camera.StartRealTimeNotifications();
    const uint32_t result = ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback());
    CsuSetHostLoop(nullptr);
    if (result != CSU_RESULT_DONE || host.ticks < kLastSample) {
      state.SkipWithError("the session did not run its course");
      return;
    }
    const double seconds = std::chrono::duration<double>(host.last - host.first).count();
    const double wakeUps = static_cast<double>(host.switchesAtLast - host.switchesAtFirst);
    const double hostTicks = kLastSample - kFirstSample;
    state.SetIterationTime(seconds);
    state.counters["wakeups_per_s"] = wakeUps / seconds;
    state.counters["host_ticks_per_s"] = hostTicks / seconds;
    state.counters["beyond_host_per_s"] = (wakeUps - hostTicks) / seconds;
  }
  state.SetLabel(std::getenv("CAMSETUI_DISPLAY") ? "headless"
                 : isSet("WAYLAND_DISPLAY")      ? "wayland"
                                                 : "x11");
}

BENCHMARK_CAPTURE(IdleModalDialog, HostTimeout, Style::HostTimeout)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleModalDialog, HostWaits, Style::HostWaits)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
