// Painting speed: a full frame of the largest dialog, text with a warm and a
// cold glyph cache, a plain fill, and the snapshot program from its start to
// its first painted frame.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "camsetui/camsetui.h"
#include "library/testing/TestSession.h"
#include "resources/DialogTemplates.h"
#include "sim/VirtualCamera.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Painter.h"
#include "ui/render/Renderer.h"
#include "ui/testing/Driver.h"

// Passed to posix_spawn, so the snapshot process inherits this process's environment.
extern char** environ;

namespace {

using namespace csu::ui;

// The registered template with the largest area.
const DialogTemplate* LargestTemplate() {
  csu::testsupport::RegisterAllResources();
  const DialogTemplate* largest = nullptr;
  for (const DialogTemplate* t : csu::RegisteredDialogTemplates()) {
    // Areas are compared in dialog units, so 200 x 100 (20,000) beats 150 x 120 (18,000). Of equal
    // areas the first registered stays, and an empty registry gives null, which the caller has to
    // check.
    if (!largest || t->rect.width * t->rect.height > largest->rect.width * largest->rect.height)
      largest = t;
  }
  return largest;
}

// A dialog made from a template inside a plain top-level window, painted as a whole.
class PaintedDialog {
 public:
  // The template's size is in dialog units and is converted to pixels for the host. The dialog is
  // then created under the host's handle, so the host has to exist first.
  explicit PaintedDialog(const DialogTemplate& t) {
    const DialogUnits units;
    auto host = std::make_unique<Window>();
    host->SetStyle(style::TopLevel | style::Visible);
    host->SetBounds({0, 0, units.ToPixelsX(t.rect.width), units.ToPixelsY(t.rect.height)});
    host_ = CreateWindow(std::move(host), nullptr);
    // The registered template is const, so the Visible bit goes into a copy.
    DialogTemplate visible = t;
    visible.style |= style::Visible;
    dialog_.CreateModeless(visible, host_->Handle());
  }
  ~PaintedDialog() {
    // Reverse order of creation: the dialog goes while the host it was created under still exists.
    dialog_.Destroy();
    DestroyWindow(host_->Handle());
  }
  Window& Top() { return *host_; }

 private:
  Dialog dialog_;
  // Not an owner: the window was handed to CreateWindow and ends with DestroyWindow in the
  // destructor.
  Window* host_ = nullptr;
};

void BM_PaintLargestDialog(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  SetDisplayScale(scale);
  const DialogTemplate* t = LargestTemplate();
  if (!t) {
    state.SkipWithError("no templates registered");
    return;
  }
  PaintedDialog dialog(*t);
  Bitmap frame;
  const Font& font = Font::Dialog();
  render::PaintTopLevel(dialog.Top(), frame, scale, font);  // warms the glyph cache
  for (auto _ : state) {
    render::PaintTopLevel(dialog.Top(), frame, scale, font);
    benchmark::DoNotOptimize(frame.Pixels().data());
  }
  // Read after the loop, when painting has given the frame its size.
  state.SetLabel("dialog " + std::to_string(t->id) + ", " + std::to_string(frame.Width()) + " x " +
                 std::to_string(frame.Height()));
  // The scale outlives this function, so 1 is put back for the benchmarks that follow.
  SetDisplayScale(1);
}
BENCHMARK(BM_PaintLargestDialog)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The main dialog as ShowCamSetUI shows it on the virtual camera (with its
// pages), painted on the UI thread while the dialog runs.
void BM_PaintMainDialog(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  // The final 1 overwrites a value already in the environment, so the run is headless whatever the
  // shell had set.
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  SetDisplayScale(scale);
  csu::sim::VirtualCamera camera;
  camera.Load(csu::sim::VirtualCamera::BuiltInProfile("alpha"));
  testing::Driver driver(std::chrono::seconds(30));
  bool painted = false;
  std::string label;
  // The first function shows the dialog and the second drives it. They report back through painted
  // and label; painted stays false if the window never appears or its handle finds no window, and
  // the benchmark is then skipped.
  driver.RunScenario(
      [&] { ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback()); },
      [&](testing::Driver& d) {
        if (!d.WaitForWindow("Camera Settings")) return;
        d.OnUiThread([&] {
          Window* w = FromHandle(d.ActiveWindowHandle());
          if (!w) return;
          Bitmap frame;
          // One untimed paint, so that first-time work such as filling the glyph cache stays out
          // of the figures.
          render::PaintTopLevel(*w, frame);
          for (auto _ : state) {
            render::PaintTopLevel(*w, frame);
            benchmark::DoNotOptimize(frame.Pixels().data());
          }
          label = std::to_string(frame.Width()) + " x " + std::to_string(frame.Height());
          painted = true;
        });
        // Closes the dialog so that ShowCamSetUI can return and the scenario can end.
        d.PressKey(Key::Escape);
      });
  // Comes before the check of painted, so a skipped run also leaves the scale at 1.
  SetDisplayScale(1);
  if (!painted) {
    state.SkipWithError("no main dialog is built in yet");
    return;
  }
  state.SetLabel(label);
}
BENCHMARK(BM_PaintMainDialog)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 1,500 glyphs: 30 lines of 50 characters.
const std::string& SampleLine() {
  // Built on first use and then shared, so the timed loops construct no string.
  static const std::string line = "Formatting erases all existing data on the Memory.";
  return line;
}

void DrawSample(const Font& font, Bitmap& b, int scale) {
  Painter p(b, scale);
  // Lines are 13 pixels apart at scale 1. The last one starts at 29 * 13 = 377, or 754 at scale 2,
  // which fits the callers' bitmaps of 400 and 800 rows.
  for (int i = 0; i < 30; ++i) p.DrawTextLine(font, 2, i * 13 * scale, SampleLine(), colors::Black);
}

void BM_TextWarmCache(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const Font& font = Font::Dialog();
  Bitmap b(300 * scale, 400 * scale, colors::White);
  DrawSample(font, b, scale);
  for (auto _ : state) {
    DrawSample(font, b, scale);
    benchmark::DoNotOptimize(b.Pixels().data());
  }
  // 30 * 50 = 1,500 items per iteration, so the reported rate is glyphs per second.
  state.SetItemsProcessed(state.iterations() * 30 * static_cast<long>(SampleLine().size()));
}
BENCHMARK(BM_TextWarmCache)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_TextColdCache(benchmark::State& state) {
  Bitmap b(300, 400, colors::White);
  for (auto _ : state) {
    state.PauseTiming();
    auto font = Font::OpenEmbedded();  // a fresh cache; opening the face is not timed
    state.ResumeTiming();
    // The 30 lines are identical, so the first one meets the empty cache and the later ones find
    // the glyphs it left there.
    DrawSample(*font, b, 1);
    benchmark::DoNotOptimize(b.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 30 * static_cast<long>(SampleLine().size()));
}
BENCHMARK(BM_TextColdCache)->Unit(benchmark::kMicrosecond);

void BM_FillFrame(benchmark::State& state) {
  Bitmap b(590, 440);
  Painter p(b);
  // Two colours in turn: a painter skips a fill with the colour the area holds.
  const Color colours[] = {SystemColorValue(SystemColor::Face), colors::White};
  int i = 0;
  for (auto _ : state) {
    // The toggle runs 1, 0, 1, ..., so the first fill is white, the next the face colour, and no
    // fill repeats the colour before it.
    p.FillAll(colours[i ^= 1]);
    benchmark::DoNotOptimize(b.Pixels().data());
  }
}
BENCHMARK(BM_FillFrame)->Unit(benchmark::kMicrosecond);

#ifdef CAMSETUI_SNAPSHOT_TOOL
// The whole snapshot process, from its start to its first frame written.
void BM_SnapshotFirstFrame(benchmark::State& state) {
  // A writable array, because mkdtemp replaces the X characters in place; the arguments and the
  // clean-up then use the finished path.
  char dir[] = "/tmp/camsetui-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // Named strings, because args keeps pointers into them and argv wants non-const characters. They
  // have to outlive the loop.
  std::string tool = CAMSETUI_SNAPSHOT_TOOL;
  std::string first = "--first-frame";
  std::vector<char*> args = {tool.data(), dir, first.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
    // The path is used as given, without a search of PATH. SkipWithError doesn't leave the loop by
    // itself, hence the break.
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, args.data(), environ) != 0) {
      state.SkipWithError("cannot start the snapshot program");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code means something only after a normal exit, so WIFEXITED is tested first; death
    // by a signal counts as failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the snapshot program failed");
      break;
    }
  }
  // Also reached after a break, so a failed run removes its folder as well.
  std::system((std::string("rm -rf ") + dir).c_str());
}
// The work happens in a child process, which this process's CPU time leaves out, so wall-clock
// time is used.
BENCHMARK(BM_SnapshotFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
