// The Wayland presenter against a compositor that misbehaves (the tests'
// own, FixtureCompositor): what it sends never crashes or hangs the dialogs,
// and each fault is named on stderr once.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FixtureCompositor.h"
#include "StderrCapture.h"
#include "ui/core/Backend.h"
#include "ui/core/EventLoop.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/display/wayland/WaylandCursor.h"
#include "ui/display/wayland/WaylandPresenter.h"

namespace csu::ui {
namespace {

using namespace std::chrono_literals;
using csu::testing::FixtureCompositor;
using csu::testing::StderrCapture;
using wayland::WaylandPresenter;

// Escape ends it with 2, the compositor's close with 3.
class FixtureDialog : public Dialog {
 protected:
  void OnClose() override { End(3); }
};

DialogTemplate FixtureTemplate() {
  const uint32_t tab = style::Visible | style::TabStop;
  return DialogTemplate{.id = 1,
                        .title = "On a fixture",
                        .rect = {0, 0, 120, 60},
                        .style = style::Caption | style::CloseBox,
                        .controls = {
                            {ControlClass::Edit, 10, "", {10, 10, 60, 12}, tab},
                            {ControlClass::Button, 20, "One", {10, 30, 40, 14}, tab},
                            {ControlClass::Button, 21, "Two", {60, 30, 40, 14}, tab},
                        }};
}

// Connects the presenter to the fixture, runs the dialog while script
// drives the compositor, and gives the dialog's result; a watchdog ends
// every loop after 10 s, so that a hang fails instead of blocking.
LResult RunOn(FixtureCompositor& compositor, const std::function<void()>& script,
              std::string& said) {
  StderrCapture capture;
  compositor.ExportSocket();
  std::unique_ptr<WaylandPresenter> presenter = WaylandPresenter::Open();
  if (!presenter) {
    said = capture.Stop();
    return -100;
  }
  Backend* previous = InstallBackend(presenter.get());
  std::atomic<bool> finished{false};
  std::thread driver(script);
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !finished; ++i) std::this_thread::sleep_for(50ms);
    if (!finished) EventLoop::EndAll();
  });
  FixtureDialog dialog;
  const LResult result = dialog.RunModal(FixtureTemplate());
  finished = true;
  driver.join();
  watchdog.join();
  EventLoop::ClearEndAll();
  EventLoop::RunUntilIdle();
  InstallBackend(previous);
  presenter.reset();
  said = capture.Stop();
  return result;
}

bool Mapped(FixtureCompositor& c) {
  return c.WaitUntil([&] { return c.Toplevels() > 0; }, 5s);
}

TEST(WaylandFixture, KeyboardMapsTheCompositorGetsWrong) {
  const std::string us = FixtureCompositor::UsKeymap();
  ASSERT_FALSE(us.empty());
  // Whole pages without a NUL: reading on past the file's end would fault.
  std::string whole = us;
  whole.append(4096 - us.size() % 4096, '\n');
  struct Case {
    const char* what;
    std::string keymap;
    uint32_t size;
    LResult result;          // 2: Escape was read; 3: only the compositor's close ends it
    const char* stderrLine;  // null: nothing said
  };
  const Case cases[] = {
      {"a map xkbcommon cannot compile", "xkb_keymap { this is no keyboard map", 0, 3,
       "the compositor's keyboard map cannot be compiled: keys are not read"},
      {"a size beyond the end of the map's file, which has no NUL", whole,
       static_cast<uint32_t>(whole.size() + (1 << 20)), 2, nullptr},
      {"an empty map", "", 0, 3, nullptr},
  };
  for (const Case& c : cases) {
    FixtureCompositor compositor({.keymap = c.keymap, .keymapSize = c.size});
    std::string said;
    const LResult result = RunOn(
        compositor,
        [&] {
          if (!Mapped(compositor)) return;
          compositor.Key(KEY_ESC);
          std::this_thread::sleep_for(300ms);
          compositor.Close();
        },
        said);
    EXPECT_EQ(result, c.result) << c.what << "; stderr: " << said;
    if (c.stderrLine != nullptr) {
      EXPECT_NE(said.find(c.stderrLine), std::string::npos) << c.what << "; stderr: " << said;
    } else {
      EXPECT_EQ(said.find("keyboard map"), std::string::npos) << c.what << "; stderr: " << said;
    }
  }
}

TEST(WaylandFixture, BuffersThatNeverComeBackStopThePaintingNotTheDialog) {
  FixtureCompositor compositor({.keymap = FixtureCompositor::UsKeymap(), .releaseBuffers = false});
  int before = 0, stalled = 0, afterRelease = 0;
  std::string said;
  const LResult result = RunOn(
      compositor,
      [&] {
        if (!Mapped(compositor)) return;
        // Each Tab moves the focus and repaints: a new buffer for each frame
        // until the limit.
        for (int i = 0; i < 8; ++i) {
          compositor.Key(KEY_TAB);
          std::this_thread::sleep_for(60ms);
        }
        before = compositor.Commits();
        compositor.Key(KEY_TAB);
        std::this_thread::sleep_for(200ms);
        stalled = compositor.Commits();
        // A buffer back: what waited is shown without more input.
        compositor.ReleaseBuffers();
        compositor.WaitUntil([&] { return compositor.Commits() > stalled; }, 2s);
        afterRelease = compositor.Commits();
        compositor.Key(KEY_ESC);
      },
      said);
  EXPECT_EQ(result, 2) << "Escape still ends the dialog; stderr: " << said;
  EXPECT_EQ(compositor.BuffersAttached(), 4) << "at most four buffers in the compositor's hands";
  EXPECT_EQ(stalled, before) << "no commit while every buffer is held";
  EXPECT_GT(afterRelease, stalled) << "the waiting damage is shown once a buffer comes back";
  EXPECT_NE(said.find("the compositor does not release the window's buffers"), std::string::npos)
      << said;
}

// The compositor goes away between announcing a clipboard offer and saying
// what it is for: the dialog ends as with any lost compositor, and the
// offer is freed with the rest (LeakSanitizer, in the sanitizer run, would
// find it otherwise).
TEST(WaylandFixture, AnOfferPendingWhenTheCompositorGoesAwayIsFreed) {
  FixtureCompositor compositor({.keymap = FixtureCompositor::UsKeymap()});
  std::string said;
  RunOn(
      compositor,
      [&] {
        if (Mapped(compositor)) compositor.OfferAndLeave();
      },
      said);
  EXPECT_NE(said.find("the connection to the Wayland compositor is lost"), std::string::npos)
      << said;
}

// Run with libdecor made impossible to load (a broken libdecor-0.so.0 first
// in LD_LIBRARY_PATH: see tests/e2e/CMakeLists.txt).
TEST(WaylandFixture, NoTitleBarsAndNoLibdecorLeaveTheDialogsUsable) {
  const char* path = std::getenv("LD_LIBRARY_PATH");
  if (path == nullptr || std::string(path).find("broken-libdecor") == std::string::npos)
    GTEST_SKIP() << "runs as e2e_wayland_without_libdecor";
  FixtureCompositor compositor({.keymap = FixtureCompositor::UsKeymap(), .decorations = false});
  std::string said;
  const LResult result = RunOn(
      compositor,
      [&] {
        if (!Mapped(compositor)) return;
        compositor.Key(KEY_ESC);
      },
      said);
  EXPECT_EQ(result, 2) << "the dialog opens and Escape closes it; stderr: " << said;
  EXPECT_NE(said.find("the compositor draws no title bars and libdecor-0.so.0 cannot be opened"),
            std::string::npos)
      << said;
}

// ---- The pointer's arrow, read from the cursor theme's file ----------------

// A cursor file with one image per nominal size: the image of size n is
// n/6 pixels square, its hot spot at (1, 2), every pixel n.
std::vector<unsigned char> CursorFileBytes(const std::vector<uint32_t>& sizes) {
  std::vector<unsigned char> b;
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  put(0x72756358);  // "Xcur"
  put(16);
  put(0x10000);
  put(static_cast<uint32_t>(sizes.size()));
  uint32_t at = 16 + 12 * static_cast<uint32_t>(sizes.size());
  for (uint32_t size : sizes) {
    put(0xfffd0002);
    put(size);
    put(at);
    at += 36 + 4 * (size / 6) * (size / 6);
  }
  for (uint32_t size : sizes) {
    for (uint32_t v : {36u, 0xfffd0002u, size, 1u, size / 6, size / 6, 1u, 2u, 0u}) put(v);
    for (uint32_t i = 0; i < (size / 6) * (size / 6); ++i) put(size);
  }
  return b;
}

std::optional<wayland::CursorImage> ReadCursorBytes(const std::vector<unsigned char>& bytes,
                                                    int size) {
  const int fd = memfd_create("cursor-test", MFD_CLOEXEC);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    return std::nullopt;
  auto image = wayland::ReadCursorFile(fd, size);
  close(fd);
  return image;
}

TEST(CursorFile, TheNearestSizeIsRead) {
  const std::vector<unsigned char> file = CursorFileBytes({24, 48, 96});
  for (const auto& [wanted, read] : {std::pair{20, 24}, {40, 48}, {48, 48}, {200, 96}}) {
    const auto image = ReadCursorBytes(file, wanted);
    ASSERT_TRUE(image) << wanted;
    EXPECT_EQ(image->width, read / 6) << wanted;
    EXPECT_EQ(image->height, read / 6) << wanted;
    EXPECT_EQ(image->hotX, 1);
    EXPECT_EQ(image->hotY, 2);
    ASSERT_EQ(image->pixels.size(), std::size_t(read / 6) * (read / 6));
    EXPECT_EQ(image->pixels.back(), uint32_t(read)) << wanted;
  }
}

// A damaged or foreign file is refused, never read past its end.
TEST(CursorFile, DamagedFilesAreRefused) {
  const std::vector<unsigned char> good = CursorFileBytes({24});
  auto with = [&](std::size_t at, uint32_t v) {
    std::vector<unsigned char> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    return b;
  };
  const std::size_t image = 16 + 12;
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a cursor file", with(0, 0x474e5089)},
      {"a table past the end", with(12, 100000)},
      {"no image in the table", with(16, 0xfffe0001)},
      {"an image past the end", with(24, 1 << 20)},
      {"an image of another size than its entry", with(image + 8, 32)},
      {"no width", with(image + 16, 0)},
      {"too wide", with(image + 16, 100000)},
      {"a hot spot outside", with(image + 28, 4)},
      {"pixels cut short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
  };
  EXPECT_TRUE(ReadCursorBytes(good, 24));
  for (const auto& c : cases) EXPECT_FALSE(ReadCursorBytes(c.bytes, 24)) << c.what;
}

// The arrow is looked for in the theme, then in the themes it inherits,
// each once, so that themes which inherit each other end the search.
TEST(CursorFile, InheritedThemesAreSearchedOnce) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("camsetui-cursors-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "first");
  std::filesystem::create_directories(root / "second" / "cursors");
  std::ofstream(root / "first" / "index.theme") << "[Icon Theme]\nInherits=second\n";
  std::ofstream(root / "second" / "index.theme") << "[Icon Theme]\nInherits=first, ../x\n";
  const std::vector<unsigned char> file = CursorFileBytes({24});
  std::ofstream(root / "second" / "cursors" / "default", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  setenv("XCURSOR_PATH", ("/nonexistent:" + root.string()).c_str(), 1);
  const auto found = wayland::LoadThemeCursor("first", {"left_ptr", "default"}, 24);
  const auto missing = wayland::LoadThemeCursor("first", {"wait"}, 24);
  const auto escaping = wayland::LoadThemeCursor("../first", {"default"}, 24);
  unsetenv("XCURSOR_PATH");
  std::filesystem::remove_all(root);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->width, 4);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(escaping);
}

}  // namespace
}  // namespace csu::ui
