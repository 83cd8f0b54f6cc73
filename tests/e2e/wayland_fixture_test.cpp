// The Wayland presenter against a compositor that misbehaves (the tests'
// own, FixtureCompositor): what it sends never crashes or hangs the dialogs,
// and each fault is named on stderr once.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "FixtureCompositor.h"
#include "StderrCapture.h"
#include "ui/core/Backend.h"
#include "ui/core/EventLoop.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/DialogTemplate.h"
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

}  // namespace
}  // namespace csu::ui
