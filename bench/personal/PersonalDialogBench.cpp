// The personal-function dialogs opened from the detailed page's launcher, on
// a virtual camera that answers at once: from the click to the first painted
// frame, a tab change with its repaint, and one change of a function with
// the summary it rebuilds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"
#include "ui/controls/Button.h"
#include "ui/controls/TabControl.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Message.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Bitmap.h"
#include "ui/render/Renderer.h"

namespace {

using namespace csu;
using Clock = std::chrono::steady_clock;

// The same id is looked up in both the main dialog and the personal-function dialog.
constexpr int kTabControl = 1049;
constexpr int kPersonalFunctions = 1071;

// Opening is timed around the launcher's click, from the main dialog. The other two open the
// dialog once and loop inside it.
enum class Measured { Opening, TabChange, OneChange };

// Searches depth first and leaves out the root itself. A control with the right id but another
// type does not end the search: its children and later siblings are still tried. With visibleOnly,
// a hidden window hides its whole subtree, so controls on a hidden page are not found.
template <class T>
T* Find(ui::Window& w, int id, bool visibleOnly = true) {
  for (ui::Window* c : w.Children()) {
    if (visibleOnly && !c->IsVisible()) continue;
    if (c->Id() == id)
      if (auto* t = dynamic_cast<T*>(c)) return t;
    if (T* t = Find<T>(*c, id, visibleOnly)) return t;
  }
  return nullptr;
}

// The first enabled check box of the shown page: a function's box.
ui::Button* FirstFunctionBox(ui::Window& w) {
  for (ui::Window* c : w.Children()) {
    if (!c->IsVisible()) continue;
    // Push buttons fail IsCheckable and radio buttons are excluded by name; a disabled box is
    // passed over so that the click lands on a usable one.
    if (auto* b = dynamic_cast<ui::Button*>(c);
        b && b->IsCheckable() && !b->IsRadio() && b->IsEnabledInTree())
      return b;
    if (ui::Button* b = FirstFunctionBox(*c)) return b;
  }
  return nullptr;
}

// All measuring happens in the idle hook while ShowCamSetUI runs. The hook is entered twice,
// nested: first for the main dialog, where it clicks the launcher, then for the personal dialog,
// before that click returns. A benchmark's state can be looped over only once, so each kind of
// measurement has its loop in just one of the two.
void Run(benchmark::State& state, const char* profile, Measured measured) {
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  sim::VirtualCamera camera;
  if (!camera.Load(sim::VirtualCamera::BuiltInProfile(profile))) {
    state.SkipWithError("profile");
    return;
  }
  ui::Bitmap frame;
  // Set before the launcher is clicked, so that a further idle moment of the main dialog does not
  // start a second measurement.
  bool measuring = false;
  Clock::time_point painted;
  auto previous = ui::EventLoop::SetIdleHook([&] {
    ui::Window* active = ui::ActiveWindow();
    if (!active) return false;
    if (active->Text() == "Personal Function Settings") {
      if (measured == Measured::Opening) {
        ui::render::PaintTopLevel(*active, frame);
        // Taken before Close is sent, so closing the dialog does not count. The outer hook call
        // reads it once the click has returned.
        painted = Clock::now();
      } else if (measured == Measured::TabChange) {
        auto* tabs = Find<ui::TabControl>(*active, kTabControl);
        int next = 0;
        for (auto _ : state) {
          // Steps through the tabs in a circle: with three tabs the order is 1, 2, 0, 1.
          next = (next + 1) % tabs->Count();
          tabs->SelectByUser(next);
          ui::render::PaintTopLevel(*active, frame);
        }
      } else {
        ui::Button* box = FirstFunctionBox(*active);
        // After SkipWithError the loop below makes no pass, so a null box is not used.
        if (!box) state.SkipWithError("no function box");
        // Nothing is painted here; the time is that of the click and what it triggers.
        for (auto _ : state) box->Click();
      }
      ui::Send(active->Handle(), ui::msg::Close);
      return true;
    }
    if (active->Text() != "Camera Settings" || measuring) return false;
    measuring = true;
    auto* tabs = Find<ui::TabControl>(*active, kTabControl);
    // Find skips hidden controls, so this page must be shown before the launcher is looked up.
    if (tabs) tabs->SelectByUser(1);
    auto* launcher = Find<ui::Button>(*active, kPersonalFunctions);
    if (!launcher || !launcher->IsEnabledInTree()) {
      state.SkipWithError("no launcher");
    } else if (measured == Measured::Opening) {
      for (auto _ : state) {
        const Clock::time_point clicked = Clock::now();
        launcher->Click();
        state.SetIterationTime(std::chrono::duration<double>(painted - clicked).count());
      }
    } else {
      launcher->Click();
    }
    // Also reached when the launcher was missing; without it the main dialog would stay open and
    // ShowCamSetUI would not return.
    ui::Send(active->Handle(), ui::msg::Close);
    return true;
  });
  if (ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback()) != CSU_RESULT_DONE)
    state.SkipWithError("ShowCamSetUI failed");
  // The hook refers to locals of this function, so it must not stay installed after the return.
  ui::EventLoop::SetIdleHook(previous);
}

void KindOneClickToFirstFrame(benchmark::State& s) {
  Run(s, "alpha", Measured::Opening);
}
void KindFourClickToFirstFrame(benchmark::State& s) {
  Run(s, "delta", Measured::Opening);
}
void KindOneTabChange(benchmark::State& s) {
  Run(s, "alpha", Measured::TabChange);
}
void KindFourTabChange(benchmark::State& s) {
  Run(s, "delta", Measured::TabChange);
}
void KindOneChangeAndSummary(benchmark::State& s) {
  Run(s, "alpha", Measured::OneChange);
}
void KindFourChangeAndSummary(benchmark::State& s) {
  Run(s, "delta", Measured::OneChange);
}

// Manual time makes the reported figure the click-to-paint span set in Run, without the closing of
// the dialog.
BENCHMARK(KindOneClickToFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(KindFourClickToFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(KindOneTabChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(KindFourTabChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(KindOneChangeAndSummary)->Unit(benchmark::kMicrosecond);
BENCHMARK(KindFourChangeAndSummary)->Unit(benchmark::kMicrosecond);

}  // namespace
