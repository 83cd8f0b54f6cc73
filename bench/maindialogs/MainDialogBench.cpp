// ShowCamSetUI up to the first idle moment of its main dialog, closed at
// once, against a virtual camera without latency; once with the dialog's
// first paint into a frame, once without. And the repaint of the shown main
// dialog after one typed character and after one clock tick: the input or
// the timer's message, and the painting pass of the damage it leaves, into
// the frame the presenter keeps.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"
#include "ui/controls/Edit.h"
#include "ui/core/Backend.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Input.h"
#include "ui/core/Message.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/display/HeadlessPresenter.h"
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

constexpr int kOwnerName = 1050;
constexpr int kMinuteField = 1168;
constexpr uint32_t kClockTimer = 1;

csu::ui::Window* FindControl(csu::ui::Window& w, int id) {
  for (csu::ui::Window* c : w.Children()) {
    if (c->IsVisible() && c->Id() == id) return c;
    if (csu::ui::Window* inner = FindControl(*c, id)) return inner;
  }
  return nullptr;
}

enum class Change { TypedCharacter, ClockTick };

// The main dialog shown on a headless screen that keeps its frame; each
// iteration makes one change and runs the loop until the change is painted.
void Repaint(benchmark::State& state, Change change) {
  using namespace csu::ui;
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  VirtualCamera camera;
  if (!camera.Load(VirtualCamera::BuiltInProfile("alpha"))) {
    state.SkipWithError("profile");
    return;
  }
  long long painted = 0;
  auto previous = EventLoop::SetIdleHook([&] {
    Window* active = ActiveWindow();
    if (!active || active->Text() != "Camera Settings") return false;
    auto* presenter = dynamic_cast<HeadlessPresenter*>(InstalledBackend());
    auto* owner = dynamic_cast<Edit*>(FindControl(*active, kOwnerName));
    Window* minute = FindControl(*active, kMinuteField);
    if (!presenter || !owner || !minute) {
      state.SkipWithError("no headless main dialog");
    } else {
      presenter->SetRenderFrames(true);
      SetFocus(owner);
      owner->SetSelection(owner->Text().size(), owner->Text().size());
      active->Invalidate();
      EventLoop::RunUntilIdle();  // the whole first frame
      InputEvent input;
      input.window = active->Handle();
      bool typed = false;
      for (auto _ : state) {
        if (change == Change::TypedCharacter) {
          // A character, then Backspace: the field keeps its length.
          if (typed) {
            input.kind = InputKind::KeyDown;
            input.key = Key::Backspace;
          } else {
            input.kind = InputKind::Char;
            input.codepoint = 'x';
          }
          typed = !typed;
          QueueInput(input);
        } else {
          Send(minute->Parent()->Handle(), msg::Timer, kClockTimer);
        }
        EventLoop::RunUntilIdle();
        painted += presenter->LastDamage(active->Handle()).Area();
      }
    }
    Send(active->Handle(), msg::Close);
    return true;
  });
  if (ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback()) != CSU_RESULT_DONE)
    state.SkipWithError("ShowCamSetUI failed");
  EventLoop::SetIdleHook(previous);
  if (state.iterations() > 0)
    state.counters["pixels"] =
        static_cast<double>(painted) / static_cast<double>(state.iterations());
}

void RepaintAfterTypedCharacter(benchmark::State& state) {
  Repaint(state, Change::TypedCharacter);
}
void RepaintAfterClockTick(benchmark::State& state) {
  Repaint(state, Change::ClockTick);
}

BENCHMARK(TabbedDialog)->Unit(benchmark::kMicrosecond);
BENCHMARK(TabbedDialogWithFirstPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(SinglePageDialog)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintAfterTypedCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintAfterClockTick)->Unit(benchmark::kMicrosecond);

}  // namespace
