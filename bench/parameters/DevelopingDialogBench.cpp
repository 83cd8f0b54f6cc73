// The developing-parameter dialog on the virtual camera of model kind 2,
// headless: from Run (what the "Parameters..." button's click calls) to its
// first painted frame, and one step of the contrast slider to the repainted
// frame with the new value text and the state of "Apply to Camera".
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

#include "library/testing/TestSession.h"
#include "parameters/DevelopingParametersDialog.h"
#include "parameters/ParameterIds.h"
#include "sim/VirtualCamera.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Input.h"
#include "ui/core/Message.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Bitmap.h"
#include "ui/render/Renderer.h"

namespace {

using csu::sim::VirtualCamera;
constexpr const char* kTitle = "Developing Parameter Settings";

// Runs `run` in place of the main dialog; whenever the developing dialog is
// open and idle, `open` gets its window, and the dialog is closed.
void WithDialog(benchmark::State& state,
                const std::function<void(csu::DevelopingParametersDialog&, csu::CameraPort&)>& run,
                const std::function<void(csu::ui::Window&)>& open) {
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  VirtualCamera camera;
  if (!camera.Load(VirtualCamera::BuiltInProfile("beta"))) {
    state.SkipWithError("profile");
    return;
  }
  auto previous = csu::ui::EventLoop::SetIdleHook([&] {
    csu::ui::Window* active = csu::ui::ActiveWindow();
    if (!active || active->Text() != kTitle) return false;
    open(*active);
    csu::ui::Send(active->Handle(), csu::ui::msg::Close);
    return true;
  });
  csu::testsupport::ShowCamSetUIWith(camera.Handle(), camera.Table(), camera.NotifyCallback(),
                                     [&](csu::CameraPort& port, csu::ModelKind) {
                                       csu::DevelopingParametersDialog dialog;
                                       run(dialog, port);
                                       return 0;
                                     });
  csu::ui::EventLoop::SetIdleHook(previous);
}

void OpenToFirstFrame(benchmark::State& state) {
  csu::ui::Bitmap frame;
  WithDialog(
      state,
      [&](csu::DevelopingParametersDialog& dialog, csu::CameraPort& port) {
        for (auto _ : state) dialog.Run(&port);
      },
      [&](csu::ui::Window& dialog) { csu::ui::render::PaintTopLevel(dialog, frame); });
}

void SliderStepToFrame(benchmark::State& state) {
  csu::ui::Bitmap frame;
  WithDialog(
      state,
      [](csu::DevelopingParametersDialog& dialog, csu::CameraPort& port) { dialog.Run(&port); },
      [&](csu::ui::Window& dialog) {
        csu::ui::Window* slider = dialog.ChildById(csu::paramids::kContrastSlider);
        if (!slider) return state.SkipWithError("no slider");
        csu::ui::render::PaintTopLevel(dialog, frame);
        bool left = true;
        for (auto _ : state) {
          // To the left end and back to the middle, as the arrow keys move it.
          const csu::ui::Key key = left ? csu::ui::Key::Left : csu::ui::Key::Right;
          csu::ui::Send(slider->Handle(), csu::ui::msg::KeyDown, static_cast<csu::ui::WParam>(key),
                        0);
          csu::ui::render::PaintTopLevel(dialog, frame);
          left = !left;
        }
      });
}

BENCHMARK(OpenToFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SliderStepToFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
