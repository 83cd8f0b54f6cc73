// Message dispatch and dialog construction costs of the UI layer.

#include <benchmark/benchmark.h>

#include "ui/controls/Button.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"

namespace csu::ui {
namespace {

constexpr uint32_t kPing = msg::FirstApplication;

class CountingWindow : public Window {
 public:
  LResult count = 0;

 protected:
  LResult HandleMessage(const Message& m) override {
    // The running count is the reply, so each ping returns a new value. Other messages take the
    // base class's path.
    if (m.id == kPing) return ++count;
    return Window::HandleMessage(m);
  }
};

void SendMessage(benchmark::State& state) {
  auto* w = CreateWindowAs(std::make_unique<CountingWindow>(), nullptr);
  WindowHandle h = w->Handle();
  // Send returns the handler's result, so one iteration covers the whole trip to the window and
  // back.
  for (auto _ : state) benchmark::DoNotOptimize(Send(h, kPing, 1, 2));
  DestroyWindow(h);
}
BENCHMARK(SendMessage);

// A post and its dispatch by the loop, in batches of 1000.
void PostAndDispatch(benchmark::State& state) {
  auto* w = CreateWindowAs(std::make_unique<CountingWindow>(), nullptr);
  WindowHandle h = w->Handle();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) Post(h, kPing);
    // Drains the queue within the iteration, so the next batch starts without leftovers and both
    // halves of the trip are timed.
    EventLoop::RunUntilIdle();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  DestroyWindow(h);
}
BENCHMARK(PostAndDispatch);

// Lays out a grid of ten columns and ten rows with the four control classes in turn. Control 57 is
// an Edit (57 % 4 = 1) with id 1057 at x = 7 * 40 = 280, y = 5 * 20 = 100. The last one ends at
// 396 x 194, inside the 400 x 300 dialog.
DialogTemplate HundredControls() {
  DialogTemplate t{1, "Bench", {0, 0, 400, 300}, 0, {}};
  for (int i = 0; i < 100; ++i) {
    ControlClass cls = i % 4 == 0   ? ControlClass::Button
                       : i % 4 == 1 ? ControlClass::Edit
                       : i % 4 == 2 ? ControlClass::Static
                                    : ControlClass::ComboBox;
    t.controls.push_back({cls,
                          1000 + i,
                          "Control " + std::to_string(i),
                          {(i % 10) * 40, (i / 10) * 20, 36, 14},
                          style::Visible | style::TabStop});
  }
  return t;
}

class PageDialog : public Dialog {};

// Creating (with layout in pixels from dialog units), initialising and destroying a dialog.
void CreateLayOutDestroyDialog(benchmark::State& state) {
  auto* host = CreateWindow(std::make_unique<Window>(), nullptr);
  DialogTemplate t = HundredControls();
  for (auto _ : state) {
    PageDialog page;
    if (!page.CreateModeless(t, host->Handle())) state.SkipWithError("creation failed");
    // Looks up control 50, a Static, by its id.
    benchmark::DoNotOptimize(page.Control(1050));
    // Each page is destroyed before the next is made, so the shared host doesn't gather children
    // and slow later iterations.
    page.Destroy();
  }
  DestroyWindow(host->Handle());
}
BENCHMARK(CreateLayOutDestroyDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace csu::ui
