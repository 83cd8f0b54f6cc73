// The accessibility bridge's own share of what a screen reader waits for,
// without the bus: answering the calls that read a dialog's whole tree, and
// telling a focus change. (The figures through the bus, with the daemon and
// pyatspi, come from scripts/measure-a11y.sh.)
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "ui/accessibility/DBusLibrary.h"
#include "ui/accessibility/Events.h"
#include "ui/accessibility/ObjectServer.h"
#include "ui/accessibility/ObjectTree.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/core/EventLoop.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"

namespace csu::ui::a11y {
namespace {

// About the main dialog's size: sixty controls, a label before every field.
DialogTemplate SixtyControls() {
  DialogTemplate t{1, "Bench", {0, 0, 400, 300}, style::Caption, {}};
  for (int i = 0; i < 60; ++i) {
    const ControlClass cls = i % 3 == 0   ? ControlClass::Static
                             : i % 3 == 1 ? ControlClass::Edit
                                          : ControlClass::Button;
    t.controls.push_back({cls,
                          1000 + i,
                          cls == ControlClass::Edit ? "" : "Control " + std::to_string(i),
                          {(i % 10) * 40, (i / 10) * 20, 36, 14},
                          style::Visible | style::TabStop});
  }
  return t;
}

// Runs body inside a modal dialog's loop, as the bridge's calls run.
void InDialog(const std::function<void(Dialog&)>& body) {
  Dialog dialog;
  EventLoop::PostTask([&] {
    body(dialog);
    dialog.End(0);
  });
  dialog.RunModal(SixtyControls());
}

void ReadWholeTree(benchmark::State& state) {
  const DBusFunctions* f = LoadDBus();
  if (!f) {
    state.SkipWithError("libdbus-1 cannot be opened");
    return;
  }
  ObjectServer server(*f, ":1.2");
  uint32_t serial = 0;
  int objects = 0;
  auto ask = [&](const std::string& path, const char* interface, const char* member,
                 const char* property = nullptr) {
    MessagePtr call(*f, f->dbus_message_new_method_call(":1.3", path.c_str(), interface, member));
    f->dbus_message_set_serial(call.get(), ++serial);
    if (property) {
      Writer w(*f, call.get());
      w.String("org.a11y.atspi.Accessible");
      w.String(property);
    }
    benchmark::DoNotOptimize(server.Answer(call.get()));
  };
  InDialog([&](Dialog& dialog) {
    for (auto _ : state) {
      objects = 0;
      std::function<void(const Node&)> read = [&](const Node& n) {
        const std::string path = PathOf(n);
        ask(path, "org.a11y.atspi.Accessible", "GetRole");
        ask(path, "org.freedesktop.DBus.Properties", "Get", "Name");
        ask(path, "org.a11y.atspi.Accessible", "GetState");
        ask(path, "org.a11y.atspi.Accessible", "GetChildren");
        ++objects;
        for (const Node& child : ChildrenOf(n)) read(child);
      };
      read(Node::Of(dialog.Handle()));
    }
  });
  state.counters["objects"] = objects;
}
BENCHMARK(ReadWholeTree)->Unit(benchmark::kMillisecond);

// The focus moving between two fields, with the bridge telling it (true) or
// without it (false: one test of a pointer per change).
void FocusChange(benchmark::State& state) {
  const DBusFunctions* f = LoadDBus();
  if (!f) {
    state.SkipWithError("libdbus-1 cannot be opened");
    return;
  }
  ObjectServer server(*f, ":1.2");
  std::size_t signals = 0;
  EventEmitter events(server, [&](MessagePtr m) { signals += m ? 1 : 0; });
  WindowObserver* previous = state.range(0) ? InstallWindowObserver(&events) : nullptr;
  InDialog([&](Dialog& dialog) {
    Window* a = dialog.Control(1001);
    Window* b = dialog.Control(1004);
    for (auto _ : state) {
      SetFocus(a);
      SetFocus(b);
    }
  });
  if (state.range(0)) InstallWindowObserver(previous);
  state.counters["signals"] =
      benchmark::Counter(static_cast<double>(signals), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FocusChange)->Arg(0)->Arg(1);

}  // namespace
}  // namespace csu::ui::a11y
