// ShowCamSetUI up to the first idle moment of its main dialog, closed at
// once, against a virtual camera without latency; once with the dialog's
// first paint into a frame, once without.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Message.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Bitmap.h"
#include "ui/render/Renderer.h"

namespace {

using csu::sim::VirtualCamera;

void OpenAndClose(benchmark::State& state, const char* profile, bool paint) {
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  VirtualCamera camera;
  if (!camera.Load(VirtualCamera::BuiltInProfile(profile))) {
    state.SkipWithError("profile");
    return;
  }
  csu::ui::Bitmap frame;
  // At the first idle moment the dialog is open and filled: paint it once
  // (when asked) and close it.
  auto previous = csu::ui::EventLoop::SetIdleHook([&] {
    csu::ui::Window* active = csu::ui::ActiveWindow();
    if (!active || active->Text() != "Camera Settings") return false;
    if (paint) csu::ui::render::PaintTopLevel(*active, frame);
    csu::ui::Send(active->Handle(), csu::ui::msg::Close);
    return true;
  });
  for (auto _ : state) {
    const uint32_t result = ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback());
    if (result != CSU_RESULT_DONE) state.SkipWithError("ShowCamSetUI failed");
    camera.ClearCalls();
  }
  csu::ui::EventLoop::SetIdleHook(previous);
}

void TabbedDialog(benchmark::State& state) {
  OpenAndClose(state, "alpha", false);
}
void TabbedDialogWithFirstPaint(benchmark::State& state) {
  OpenAndClose(state, "alpha", true);
}
void SinglePageDialog(benchmark::State& state) {
  OpenAndClose(state, "beta", false);
}

BENCHMARK(TabbedDialog)->Unit(benchmark::kMicrosecond);
BENCHMARK(TabbedDialogWithFirstPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(SinglePageDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
