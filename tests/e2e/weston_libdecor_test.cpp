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

TEST(WestonLibdecor, DrawsTheTitleBarAndItsCloseButtonCloses) {
  // The virtual devices first: weston's seat takes sway's devices when it starts.
  testing::WaylandInput input;
  ASSERT_TRUE(input.Ok()) << "run through run-wayland.sh";
  NestedWeston weston;
  ASSERT_TRUE(weston.Ready()) << "weston did not start";
  const std::string sway = std::getenv("WAYLAND_DISPLAY");
  setenv("WAYLAND_DISPLAY", kSocket, 1);
  std::unique_ptr<WaylandPresenter> presenter = WaylandPresenter::Open();
  setenv("WAYLAND_DISPLAY", sway.c_str(), 1);
  ASSERT_NE(presenter, nullptr);
  Backend* previous = InstallBackend(presenter.get());

  const DialogTemplate t{.id = 1,
                         .title = "Decorated",
                         .rect = {0, 0, 160, 80},
                         .style = style::Caption | style::CloseBox,
                         .controls = {}};
  const Size size = DialogUnits().ToPixels(t.rect).Extent();
  std::optional<Rect> client;
  Bitmap shot;
  std::atomic<bool> finished{false};
  std::thread user([&] {
    for (int i = 0; i < 50 && !client; ++i) {
      std::this_thread::sleep_for(100ms);
      if (auto s = e2e::Grab({0, 0, 1280, 960})) {
        shot = *s;
        client = FindFace(shot, size, SystemColorValue(SystemColor::Face));
      }
    }
    if (client) {
      // libdecor's close button is at the right end of its title bar.
      input.Click(client->Right() - 12, client->y - 12);
    }
  });
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !finished; ++i) std::this_thread::sleep_for(50ms);
    if (!finished) EventLoop::EndAll();
  });
  DecoratedDialog dialog;
  const LResult result = dialog.RunModal(t);
  finished = true;
  user.join();
  watchdog.join();
  EventLoop::ClearEndAll();
  EventLoop::RunUntilIdle();
  InstallBackend(previous);
  const wayland::WaylandFacts facts = presenter->Facts();
  presenter.reset();

  EXPECT_TRUE(facts.clientDecorations) << "weston draws no title bars: libdecor does";
  EXPECT_FALSE(facts.serverDecorations);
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
  EXPECT_EQ(result, 3) << "libdecor's close button is the close command";
}

}  // namespace
}  // namespace csu::ui
