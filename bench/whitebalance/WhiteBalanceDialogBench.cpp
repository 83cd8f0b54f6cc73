// The personal white-balance dialog inside ShowCamSetUI on a virtual camera
// that answers at once: from the detailed page's launcher click to the
// dialog's first painted frame, and a change of slot with its repaint.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListBox.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Message.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Bitmap.h"
#include "ui/render/Renderer.h"
#include "whitebalance/WhiteBalanceIds.h"

namespace {

using Clock = std::chrono::steady_clock;
using csu::sim::VirtualCamera;

constexpr std::string_view kMainTitle = "Camera Settings";
constexpr std::string_view kTitle = "Personal White Balance Settings";
constexpr int kLauncher = 1074;

csu::ui::Window* FindControl(csu::ui::Window& w, int id) {
  for (csu::ui::Window* child : w.Children()) {
    if (child->Id() == id) return child;
    if (csu::ui::Window* found = FindControl(*child, id)) return found;
  }
  return nullptr;
}

// Runs ShowCamSetUI once; at the main dialog's first idle moment `onMain`
// runs and the main dialog closes, and whenever the white-balance dialog is
// idle `onDialog` runs with it.
template <class OnMain, class OnDialog>
void Session(benchmark::State& state, const char* profile, OnMain onMain, OnDialog onDialog) {
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  VirtualCamera camera;
  if (!camera.Load(VirtualCamera::BuiltInProfile(profile))) {
    state.SkipWithError("profile");
    return;
  }
  bool mainDone = false;
  auto previous = csu::ui::EventLoop::SetIdleHook([&] {
    csu::ui::Window* active = csu::ui::ActiveWindow();
    if (!active) return false;
    if (active->Text() == kTitle) return onDialog(*active);
    if (active->Text() != kMainTitle || mainDone) return false;
    mainDone = true;
    auto* launcher = dynamic_cast<csu::ui::Button*>(FindControl(*active, kLauncher));
    if (!launcher) {
      state.SkipWithError("no launcher");
    } else {
      onMain(*launcher);
    }
    csu::ui::Send(active->Handle(), csu::ui::msg::Close);
    return true;
  });
  if (ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback()) != CSU_RESULT_DONE)
    state.SkipWithError("ShowCamSetUI failed");
  csu::ui::EventLoop::SetIdleHook(previous);
}

void LauncherToFirstFrame(benchmark::State& state, const char* profile) {
  csu::ui::Bitmap frame;
  Clock::time_point painted;
  Session(
      state, profile,
      [&](csu::ui::Button& launcher) {
        for (auto _ : state) {
          const Clock::time_point start = Clock::now();
          launcher.Click();  // returns once the dialog has closed again
          state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
        }
      },
      [&](csu::ui::Window& dialog) {
        csu::ui::render::PaintTopLevel(dialog, frame);
        painted = Clock::now();
        csu::ui::Send(dialog.Handle(), csu::ui::msg::Close);
        return true;
      });
}

void SlotChangeWithRepaint(benchmark::State& state) {
  csu::ui::Bitmap frame;
  Session(
      state, "alpha", [](csu::ui::Button& launcher) { launcher.Click(); },
      [&](csu::ui::Window& dialog) {
        auto* list = dynamic_cast<csu::ui::ListBox*>(FindControl(dialog, csu::wbids::kSlotList));
        if (!list) {
          state.SkipWithError("no list");
        } else {
          int line = 0;
          for (auto _ : state) {
            // As the user's choice: the selection moves, then the dialog hears of it.
            line = (line + 1) % 3;
            list->SetSelection(line);
            list->NotifyParent(csu::ui::Notification::SelectionChanged);
            csu::ui::render::PaintTopLevel(dialog, frame);
          }
        }
        csu::ui::Send(dialog.Handle(), csu::ui::msg::Close);
        return true;
      });
}

BENCHMARK_CAPTURE(LauncherToFirstFrame, alpha, "alpha")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LauncherToFirstFrame, delta, "delta")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SlotChangeWithRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
