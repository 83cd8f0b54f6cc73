// The title bars libdecor draws, on weston (which has no xdg-decoration):
// weston runs nested in the headless sway of run-wayland.sh, so that sway's
// pictures show it and sway's virtual pointer reaches it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "SwayTree.h"
#include "WaylandInput.h"
#include "ui/core/Backend.h"
#include "ui/core/EventLoop.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/display/wayland/WaylandPresenter.h"
#include "ui/graphics/Bitmap.h"

extern char** environ;

namespace csu::ui {
namespace {

using namespace std::chrono_literals;
using wayland::WaylandPresenter;

constexpr const char* kSocket = "camsetui-weston";

// weston as a window of sway, serving its own socket.
class NestedWeston {
 public:
  NestedWeston() {
    std::string args[] = {"weston",
                          "--backend=wayland-backend.so",
                          "--use-pixman",
                          "--width=800",
                          "--height=600",
                          "--no-config",
                          "--socket=" + std::string(kSocket),
                          "--shell=desktop-shell.so"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "weston", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      if (runtime && std::filesystem::exists(std::string(runtime) + "/" + kSocket)) {
        std::this_thread::sleep_for(500ms);  // its shell's panel and background
        ready_ = true;
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  ~NestedWeston() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

// The close button closes it with 3; Escape would end it with 2.
class DecoratedDialog : public Dialog {
 protected:
  void OnClose() override { End(3); }
};

// Where the dialog's client area is in the picture: the only area of its
// size in the dialog's face colour (it has no controls).
std::optional<Rect> FindFace(const Bitmap& shot, Size size, Color face) {
  auto same = [&](int x, int y) {
    const Color c = shot.At(x, y);
    return c.r == face.r && c.g == face.g && c.b == face.b;
  };
  for (int y = 0; y + size.height <= shot.Height(); ++y) {
    for (int x = 0; x + size.width <= shot.Width(); ++x) {
      if (!same(x, y) || !same(x + size.width - 1, y) || !same(x, y + size.height - 1)) continue;
      bool all = true;
      for (int yy = y; yy < y + size.height && all; yy += 3) {
        for (int xx = x; xx < x + size.width && all; xx += 3) all = same(xx, yy);
      }
      if (all) return Rect{x, y, size.width, size.height};
    }
  }
  return std::nullopt;
}

// Runs the dialog on a weston nested in sway while `user` acts on the
// screen from a thread of its own; a watchdog ends it after 10 s.
struct WestonRun {
  LResult result = -1;
  wayland::WaylandFacts facts;
};
WestonRun RunOnWeston(Dialog& dialog, const DialogTemplate& t,
                      const std::function<void(testing::WaylandInput&)>& user) {
  WestonRun run;
  // The virtual devices first: weston's seat takes sway's devices when it starts.
  testing::WaylandInput input;
  if (!input.Ok()) {
    ADD_FAILURE() << "run through run-wayland.sh";
    return run;
  }
  NestedWeston weston;
  if (!weston.Ready()) {
    ADD_FAILURE() << "weston did not start";
    return run;
  }
  const std::string sway = std::getenv("WAYLAND_DISPLAY");
  setenv("WAYLAND_DISPLAY", kSocket, 1);
  std::unique_ptr<WaylandPresenter> presenter = WaylandPresenter::Open();
  setenv("WAYLAND_DISPLAY", sway.c_str(), 1);
  if (!presenter) {
    ADD_FAILURE() << "no connection to weston";
    return run;
  }
  Backend* previous = InstallBackend(presenter.get());
  std::atomic<bool> finished{false};
  std::thread script([&] { user(input); });
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !finished; ++i) std::this_thread::sleep_for(50ms);
    if (!finished) EventLoop::EndAll();
  });
  run.result = dialog.RunModal(t);
  finished = true;
  script.join();
  watchdog.join();
  EventLoop::ClearEndAll();
  EventLoop::RunUntilIdle();
  InstallBackend(previous);
  run.facts = presenter->Facts();
  return run;
}

// Waits until the screen shows a client area of the size in the face colour.
std::optional<Rect> WaitForFace(Size size, Bitmap& shot) {
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_for(100ms);
    if (auto s = e2e::Grab({0, 0, 1280, 960})) {
      shot = *s;
      if (auto found = FindFace(shot, size, SystemColorValue(SystemColor::Face))) return found;
    }
  }
  return std::nullopt;
}

TEST(WestonLibdecor, DrawsTheTitleBarAndItsCloseButtonCloses) {
  const DialogTemplate t{.id = 1,
                         .title = "Decorated",
                         .rect = {0, 0, 160, 80},
                         .style = style::Caption | style::CloseBox,
                         .controls = {}};
  const Size size = DialogUnits().ToPixels(t.rect).Extent();
  std::optional<Rect> client;
  Bitmap shot;
  DecoratedDialog dialog;
  const WestonRun run = RunOnWeston(dialog, t, [&](testing::WaylandInput& input) {
    client = WaitForFace(size, shot);
    // libdecor's close button is at the right end of its title bar.
    if (client) input.Click(client->Right() - 12, client->y - 12);
  });

  EXPECT_TRUE(run.facts.clientDecorations) << "weston draws no title bars: libdecor does";
  EXPECT_FALSE(run.facts.serverDecorations);
  ASSERT_TRUE(client.has_value()) << "the dialog is on weston's screen";
  // The title bar: the rows above the client area, of one main colour with
  // the title's and the buttons' pixels on it, none of them the face colour.
  std::map<uint32_t, int> colours;
  for (int y = client->y - 22; y < client->y - 2; ++y) {
    for (int x = client->x; x < client->Right(); ++x) {
      const Color c = shot.At(x, y);
      ++colours[(c.r << 16) | (c.g << 8) | c.b];
    }
  }
  int most = 0;
  for (const auto& [colour, count] : colours) most = std::max(most, count);
  EXPECT_GE(colours.size(), 3u) << "a bar with a title and buttons on it";
  EXPECT_GT(most, size.width * 20 / 2) << "a bar of one main colour";
  EXPECT_EQ(colours.count(0xD4D0C8), 0u) << "not the dialog's own face";
  EXPECT_EQ(run.result, 3) << "libdecor's close button is the close command";
}

// The size the dialog was given last (UI thread), for the user's thread.
class SizedDialog : public DecoratedDialog {
 public:
  std::atomic<int> width{0}, height{0};

 protected:
  void OnSize(Size client) override {
    width = client.width;
    height = client.height;
  }
};

// A sizable dialog's frame drawn by libdecor: dragging its corner resizes
// the dialog, and the screen shows it at its new size.
TEST(WestonLibdecor, DraggingTheFrameOfASizableDialogResizesIt) {
  const DialogTemplate t{.id = 1,
                         .title = "Sizable",
                         .rect = {0, 0, 120, 60},
                         .style = style::Caption | style::CloseBox | style::Sizable,
                         .controls = {}};
  const Size size = DialogUnits().ToPixels(t.rect).Extent();
  std::optional<Rect> before, after;
  Size grown;
  SizedDialog dialog;
  const WestonRun run = RunOnWeston(dialog, t, [&](testing::WaylandInput& input) {
    Bitmap shot;
    before = WaitForFace(size, shot);
    if (!before) return;
    // The bottom right corner of libdecor's frame, just outside the client area.
    const Point corner{before->Right() + 3, before->Bottom() + 3};
    input.MoveTo(corner.x, corner.y);
    input.Press(true);
    for (int step = 1; step <= 4; ++step) input.MoveTo(corner.x + step * 30, corner.y + step * 20);
    input.Press(false);
    for (int i = 0; i < 50 && dialog.width == 0; ++i) std::this_thread::sleep_for(50ms);
    grown = {dialog.width, dialog.height};
    if (grown.width > 0) after = WaitForFace(grown, shot);
    if (after) input.Click(after->Right() - 12, after->y - 12);
  });

  ASSERT_TRUE(before.has_value()) << "the dialog is on weston's screen";
  EXPECT_GT(grown.width, size.width + 60) << "the drag made it wider";
  EXPECT_GT(grown.height, size.height + 40) << "and taller";
  EXPECT_TRUE(after.has_value()) << "the screen shows it at its new size";
  EXPECT_EQ(run.result, 3) << "its close button, where the bar now ends, closes it";
}

}  // namespace
}  // namespace csu::ui
