// The parameter dialogs' paths that the user waits for, headless on the
// virtual camera without latency: the tone-curve dialog's redraw on a paint,
// a file opened to the repainted frame, and the detailed page's "Parameters"
// button to the first frame of the dialog with three sets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "camera/ByteOrder.h"
#include "camsetui/camsetui.h"
#include "library/testing/TestSession.h"
#include "parameters/ToneCurveDialog.h"
#include "parameters/model/ToneCurveFile.h"
#include "sim/VirtualCamera.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Message.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Bitmap.h"
#include "ui/render/Renderer.h"
#include "ui/system/FileSystem.h"
#include "ui/system/Services.h"
#include "ui/testing/MemoryFileSystem.h"

namespace {

using csu::sim::VirtualCamera;
using Clock = std::chrono::steady_clock;

constexpr csu::CurvePoints kPoints = {3000, 14000, 10000, 16000, 25000, 52000, 50000, 58000,
                                      3000, 2000,  10000, 30000, 25000, 34000, 50000, 62000,
                                      2000, 8000,  8000,  8000,  30000, 24000, 52000, 48000};

csu::ui::Window* FindById(csu::ui::Window& root, int id) {
  for (csu::ui::Window* child : root.Children()) {
    if (child->Id() == id) return child;
    if (csu::ui::Window* found = FindById(*child, id)) return found;
  }
  return nullptr;
}

// Runs `measure` with the tone-curve dialog open on alpha's curve 1, then
// closes the dialog.
void WithToneCurveDialog(
    benchmark::State& state,
    const std::function<void(csu::ToneCurveDialog&, csu::ui::Window&)>& measure) {
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  VirtualCamera camera;
  if (!camera.Load(VirtualCamera::BuiltInProfile("alpha"))) {
    state.SkipWithError("profile");
    return;
  }
  csu::ui::MemoryFileSystem files;
  const auto file = csu::EncodeToneCurveFile(kPoints);
  files.AddFile("/curves/crossing.tcd", std::vector<uint8_t>(file.begin(), file.end()));
  csu::ui::ScopedServices services({.files = &files});
  csu::ToneCurveDialog dialog;
  bool measured = false;
  auto previous = csu::ui::EventLoop::SetIdleHook([&] {
    csu::ui::Window* active = csu::ui::ActiveWindow();
    if (measured || !active || active->Text() != "User-Defined Tone Curve") return false;
    measured = true;
    measure(dialog, *active);
    // Escape: closes without the question about an opened file.
    csu::ui::Send(active->Handle(), csu::ui::CommandMessage(2));
    return true;
  });
  csu::testsupport::ShowCamSetUIWith(camera.Handle(), camera.Table(), camera.NotifyCallback(),
                                     [&](csu::CameraPort& port, csu::ModelKind) {
                                       dialog.Run(&port, 1);
                                       return 0;
                                     });
  csu::ui::EventLoop::SetIdleHook(previous);
  if (!measured) state.SkipWithError("the dialog did not open");
}

// The redraw the dialog makes each time its window is painted (all three
// channels of the camera's curve).
void ToneCurveDialogPaintRedraw(benchmark::State& state) {
  WithToneCurveDialog(state, [&](csu::ToneCurveDialog&, csu::ui::Window& window) {
    for (auto _ : state) csu::ui::Send(window.Handle(), csu::ui::msg::Paint);
  });
}

// Open... once the file has been chosen: the file read (from memory), the
// plot drawn and the whole frame painted.
void ToneCurveFileToFrame(benchmark::State& state) {
  WithToneCurveDialog(state, [&](csu::ToneCurveDialog& dialog, csu::ui::Window& window) {
    csu::ui::Bitmap frame;
    for (auto _ : state) {
      dialog.OpenFile("/curves/crossing.tcd");
      csu::ui::Send(window.Handle(), csu::ui::msg::Paint);
      csu::ui::render::PaintTopLevel(window, frame);
      benchmark::DoNotOptimize(frame.Pixels().data());
    }
  });
}

// The "Parameters" button of the detailed page to the first painted frame of
// "Parameters Settings" with three sets; the main dialog's own opening and
// closing are not counted.
void ParametersLauncherToFirstFrame(benchmark::State& state) {
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  VirtualCamera camera;
  if (!camera.Load(VirtualCamera::BuiltInProfile("alpha"))) {
    state.SkipWithError("profile");
    return;
  }
  camera.Modify([](csu::sim::CameraState& s) { s.parameterSets[2] = {2, 1, 0, 3, 3, 3, 8}; });
  csu::ui::Bitmap frame;
  for (auto _ : state) {
    enum class Phase { Main, Parameters, Done } phase = Phase::Main;
    Clock::time_point start;
    double seconds = 0;
    auto previous = csu::ui::EventLoop::SetIdleHook([&] {
      csu::ui::Window* active = csu::ui::ActiveWindow();
      if (!active) return false;
      if (phase == Phase::Main && active->Text() == "Camera Settings") {
        csu::ui::Window* button = FindById(*active, 1073);
        if (!button || !button->Parent()) return false;
        phase = Phase::Parameters;
        start = Clock::now();
        csu::ui::Post(button->Parent()->Handle(), csu::ui::CommandMessage(1073));
        return true;
      }
      if (phase == Phase::Parameters && active->Text() == "Parameters Settings") {
        csu::ui::render::PaintTopLevel(*active, frame);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        phase = Phase::Done;
        csu::ui::Send(active->Handle(), csu::ui::msg::Close);
        return true;
      }
      if (phase == Phase::Done && active->Text() == "Camera Settings") {
        csu::ui::Send(active->Handle(), csu::ui::msg::Close);
        return true;
      }
      return false;
    });
    const uint32_t result = ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback());
    csu::ui::EventLoop::SetIdleHook(previous);
    if (result != CSU_RESULT_DONE || phase != Phase::Done) {
      state.SkipWithError("the parameters dialog did not open");
      break;
    }
    state.SetIterationTime(seconds);
    camera.ClearCalls();
  }
}

BENCHMARK(ToneCurveDialogPaintRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToneCurveFileToFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParametersLauncherToFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
