// The exported entry point on the virtual camera, with small main dialogs
// of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "camera/CameraPort.h"
#include "camsetui/camsetui.h"
#include "dialogs/Messages.h"
#include "dialogs/TestDialogs.h"
#include "library/testing/TestSession.h"
#include "sim/VirtualCamera.h"
#include "ui/core/Faults.h"
#include "ui/testing/Driver.h"

namespace csu {
namespace {

using sim::VirtualCamera;
using ui::testing::Driver;
using namespace std::chrono_literals;

// Gives each test a virtual camera of its own with the "alpha" profile loaded, so call counts and
// recorded notify windows start afresh. A test replaces the main dialog with a function and then
// compares the return code with what the camera recorded.
class ShowCamSetUITest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(camera_.Load(VirtualCamera::BuiltInProfile("alpha"))); }

  // ShowCamSetUI with `main` in place of the main dialog.
  uint32_t Show(CsuNotifyWindowCallback callback, const MainDialogRunner& main) {
    return testsupport::ShowCamSetUIWith(camera_.Handle(), camera_.Table(), callback, main);
  }

  VirtualCamera camera_;
};

// Without a main dialog that opens a window the call returns at once; that is
// enough to see what the entry point asks of the camera.
TEST_F(ShowCamSetUITest, ClassifiesTheCameraByItsModelName) {
  const std::pair<const char*, ModelKind> cases[] = {
      {"alpha", ModelKind::Kind1}, {"beta", ModelKind::Kind2},  {"gamma", ModelKind::Kind3},
      {"delta", ModelKind::Kind4}, {"other", ModelKind::Other},
  };
  for (const auto& [profile, kind] : cases) {
    ASSERT_TRUE(camera_.Load(VirtualCamera::BuiltInProfile(profile))) << profile;
    // Empty until the main dialog function runs, so a call that never reached it fails the
    // comparison instead of passing with a leftover kind.
    std::optional<ModelKind> seen;
    const auto main = [&](CameraPort&, ModelKind k) {
      seen = k;
      return 0;
    };
    EXPECT_EQ(Show(camera_.NotifyCallback(), main), CSU_RESULT_DONE);
    EXPECT_EQ(seen, kind) << profile;
  }
  // The name is changed in the camera itself, which shows that the entry point classifies what the
  // camera reports and passes the result on unaltered.
  for (const char* name : {"Tervo Alpha ", "tervo alpha", "Tervo Delta\t"}) {
    camera_.Modify([&](sim::CameraState& s) { s.modelName = name; });
    std::optional<ModelKind> seen;
    const auto main = [&](CameraPort&, ModelKind k) {
      seen = k;
      return 0;
    };
    EXPECT_EQ(Show(nullptr, main), CSU_RESULT_DONE);
    EXPECT_EQ(seen, ModelKind::Other) << '"' << name << '"';
  }
}

TEST_F(ShowCamSetUITest, FailedDeviceInfoGivesOneAndNoDialog) {
  // The camera is asked for its device info before anything else. When that fails, the single call
  // counted below is the failed one, and no notify window has been registered.
  camera_.FailSlot(CSU_SLOT_GET_DEVICE_INFO);
  bool ran = false;
  const auto main = [&](CameraPort&, ModelKind) { return ran = true; };
  EXPECT_EQ(Show(camera_.NotifyCallback(), main), CSU_RESULT_DEVICE_INFO_FAILED);
  EXPECT_FALSE(ran);
  EXPECT_EQ(camera_.CallCount(), 1u);
  EXPECT_TRUE(camera_.NotifyWindows().empty());
}

TEST_F(ShowCamSetUITest, FailedRegistrationGivesTwoWithoutAskingTheCamera) {
  bool ran = false;
  const auto main = [&](CameraPort&, ModelKind) { return ran = true; };
  // Each skip value from 0 to 6 gives the same result. The camera's count is checked after all
  // seven runs and is still 0, so registration has to be complete before the first camera call.
  for (int skip = 0; skip < 7; ++skip) {
    ui::ScopedFault fault(ui::Fault::MessageRegistration, skip);
    EXPECT_EQ(Show(camera_.NotifyCallback(), main), CSU_RESULT_REGISTRATION_FAILED) << skip;
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(camera_.CallCount(), 0u);
}

TEST_F(ShowCamSetUITest, WithoutADisplayItReturnsThreeAtOnce) {
  const char* display = std::getenv("DISPLAY");
  // Copied, because the pointer from getenv need not stay valid once the variable is removed.
  const std::string savedDisplay = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("CAMSETUI_DISPLAY");
  bool ran = false;
  const uint32_t result =
      Show(camera_.NotifyCallback(), [&](CameraPort&, ModelKind) { return ran = true; });
  // The environment is put back before the checks. The other tests of this process need the
  // headless display, whatever the outcome here.
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
  EXPECT_EQ(result, CSU_RESULT_NO_DISPLAY);
  EXPECT_FALSE(ran);
}

TEST_F(ShowCamSetUITest, NullNotifyCallbackIsAccepted) {
  Driver driver;
  uint32_t result = 99;
  // Starts at a value other than the expected 0, so the check fails if the assignment below is not
  // reached.
  CsuWindow registered = 1;
  const bool ok = driver.RunScenario(
      [&] {
        result = Show(nullptr, [&](CameraPort& port, ModelKind) {
          testdialogs::TestMainDialog dialog("Main", &port);
          const int r = static_cast<int>(dialog.Run());
          // Without a callback there is nowhere to register a window, so the port answers 0 even
          // for a nonzero handle.
          registered = port.SetNotifyWindow(77);
          return r;
        });
      },
      [](Driver& d) {
        ASSERT_NE(d.WaitForWindow("Main"), 0u);
        d.PressKey(ui::Key::Escape);
      });
  EXPECT_TRUE(ok) << ::testing::PrintToString(driver.Failures());
  EXPECT_EQ(result, CSU_RESULT_DONE);
  EXPECT_EQ(registered, 0u);
}

// A disconnect that reaches the innermost of three dialogs closes it, then
// its parent, then the main dialog; ShowCamSetUI returns 0.
TEST_F(ShowCamSetUITest, CompulsoryEndThreeLevelsDeepClosesEveryDialogInOrder) {
  Driver driver;
  // The list is shared by all tests of the process, so titles from an earlier test have to go
  // first.
  testdialogs::DestroyedTitles().clear();
  uint32_t result = 99;
  int levelOneResult = -1, levelTwoResult = -1;
  ui::WindowHandle innermost = 0;
  const bool ok = driver.RunScenario(
      [&] {
        result = Show(camera_.NotifyCallback(), [&](CameraPort& port, ModelKind) {
          testdialogs::TestMainDialog dialog("Main", &port);
          testdialogs::ProbeDialog levelOne("Level 1", &port);
          testdialogs::ProbeDialog levelTwo("Level 2", &port);
          // Each dialog opens its next one from the open button. All three objects live in this
          // function until the outermost Run returns, so the pointers stay valid throughout.
          dialog.next = &levelOne;
          levelOne.next = &levelTwo;
          const int r = static_cast<int>(dialog.Run());
          // Read after Run, when both inner dialogs have ended and left their results with the
          // dialog that opened them.
          levelOneResult = dialog.nextResult;
          levelTwoResult = levelOne.nextResult;
          return r;
        });
      },
      [&](Driver& d) {
        ASSERT_NE(d.WaitForWindow("Main"), 0u);
        d.Click(testdialogs::kOpenButton);
        ASSERT_NE(d.WaitForWindow("Level 1"), 0u);
        d.Click(testdialogs::kOpenButton);
        innermost = d.WaitForWindow("Level 2");
        ASSERT_NE(innermost, 0u);
        // The disconnect goes to the window registered last, so this has to be the innermost
        // dialog before it is posted.
        EXPECT_EQ(camera_.LastNotifyWindow(), innermost);
        EXPECT_EQ(camera_.PostDisconnect(), 1);
      });
  EXPECT_TRUE(ok) << ::testing::PrintToString(driver.Failures());
  EXPECT_EQ(result, CSU_RESULT_DONE);
  // Both inner dialogs end with 100, which makes the dialog above close as well. The main dialog
  // turns this into the ordinary result 0 for the host.
  EXPECT_EQ(levelTwoResult, 100);
  EXPECT_EQ(levelOneResult, 100);
  EXPECT_EQ(testdialogs::DestroyedTitles(),
            (std::vector<std::string>{"Level 2", "Level 1", "Main"}));
  // Each dialog registered itself and gave the earlier window back.
  const auto windows = camera_.NotifyWindows();
  // Three registrations on the way in and three on the way out: Main, Level 1, Level 2, Level 1,
  // Main, 0. The last entry leaves the camera without a window to notify once the session is over.
  ASSERT_EQ(windows.size(), 6u);
  EXPECT_EQ(windows[2], innermost);
  EXPECT_EQ(windows[3], windows[1]);
  EXPECT_EQ(windows[4], windows[0]);
  EXPECT_EQ(windows[5], 0u);
}

// An exception that escapes a dialog two levels deep ends both dialogs; the
// user is told of the internal failure and ShowCamSetUI returns 0, as after
// any other failure that closes everything.
TEST_F(ShowCamSetUITest, AnExceptionFromADialogShowsTheInternalErrorAndReturnsZero) {
  // Behaves like the probe dialog until its ask button is clicked; the handler then throws from
  // inside the message handling of the inner dialog.
  class ThrowingDialog : public testdialogs::ProbeDialog {
   public:
    explicit ThrowingDialog(CameraPort* port) : ProbeDialog("Level 1", port) {
      On(testdialogs::kAskButton, ui::Notification::Clicked,
         [](const ui::NotifyEvent&) -> ui::LResult { throw std::runtime_error("out of order"); });
    }
  };
  Driver driver;
  testdialogs::DestroyedTitles().clear();
  uint32_t result = 99;
  // A copy taken while the message box is open. Checking the list after the call could not tell
  // whether the dialogs went before or after the message.
  std::vector<std::string> destroyedAtTheMessage;
  const bool ok = driver.RunScenario(
      [&] {
        result = Show(camera_.NotifyCallback(), [&](CameraPort& port, ModelKind) {
          testdialogs::TestMainDialog dialog("Main", &port);
          ThrowingDialog levelOne(&port);
          dialog.next = &levelOne;
          return static_cast<int>(dialog.Run());
        });
      },
      [&](Driver& d) {
        ASSERT_NE(d.WaitForWindow("Main"), 0u);
        d.Click(testdialogs::kOpenButton);
        ASSERT_NE(d.WaitForWindow("Level 1"), 0u);
        d.Click(testdialogs::kAskButton);
        const ui::WindowHandle box = d.WaitForWindow("Error");
        ASSERT_NE(box, 0u);
        EXPECT_EQ(d.Text(1291), "Internal error occurred.");
        // The box registers itself as the notify window too, so a disconnect that arrives while it
        // is open has a live window to reach.
        EXPECT_EQ(camera_.LastNotifyWindow(), box);
        // The dialogs add to the list on the UI thread, so it is copied there and not on the
        // thread of the scenario.
        d.OnUiThread([&] { destroyedAtTheMessage = testdialogs::DestroyedTitles(); });
        d.PressKey(ui::Key::Enter);
      });
  EXPECT_TRUE(ok) << ::testing::PrintToString(driver.Failures());
  EXPECT_EQ(result, CSU_RESULT_DONE);
  EXPECT_EQ(destroyedAtTheMessage, (std::vector<std::string>{"Level 1", "Main"}));
}

// The host's loop runs while the dialogs are open; a call of ShowCamSetUI from
// it is refused at once, before anything is asked of the camera.
TEST_F(ShowCamSetUITest, CallFromTheHostsLoopWhileADialogRunsIsRefusedAtOnce) {
  // What the loop callback and the scenario share. The callback fills the plain fields first and
  // sets the atomic flag last, so whoever sees the flag set also sees the finished values.
  struct Host {
    VirtualCamera* camera;
    std::atomic<bool> called{false};
    uint32_t nestedResult = 99;
    size_t callsBefore = 0;
    size_t callsAfter = 0;
  } host{&camera_};
  CsuHostLoop loop{};
  loop.size = sizeof loop;
  loop.user = &host;
  loop.Dispatch = [](void* user, CsuPollFd*, int) {
    auto* h = static_cast<Host*>(user);
    // The loop dispatches again and again while the dialog is open; one nested call is enough, and
    // repeating it would overwrite the values recorded.
    if (h->called) return;
    h->callsBefore = h->camera->CallCount();
    // Calls the exported function itself, not the Show helper, because the refusal has to hold for
    // a real host.
    h->nestedResult =
        ShowCamSetUI(h->camera->Handle(), h->camera->Table(), h->camera->NotifyCallback());
    h->callsAfter = h->camera->CallCount();
    h->called = true;
  };
  loop.intervalMs = 10;
  ASSERT_EQ(CsuSetHostLoop(&loop), 1);

  Driver driver;
  uint32_t result = 99;
  int mainDialogs = 0;
  const bool ok = driver.RunScenario(
      [&] {
        result = Show(camera_.NotifyCallback(), [&](CameraPort& port, ModelKind) {
          ++mainDialogs;
          testdialogs::TestMainDialog dialog("Main", &port);
          return static_cast<int>(dialog.Run());
        });
      },
      [&](Driver& d) {
        ASSERT_NE(d.WaitForWindow("Main"), 0u);
        // Waits at most 500 x 10 ms, about five seconds. The dialog is closed even if the loop
        // never ran, so the test fails below instead of hanging.
        for (int i = 0; i < 500 && !host.called; ++i) std::this_thread::sleep_for(10ms);
        d.PressKey(ui::Key::Escape);
      });
  // Removed before the ASSERT, which may leave the test early: the loop points to host, a local of
  // this test.
  EXPECT_EQ(CsuSetHostLoop(nullptr), 1);
  EXPECT_TRUE(ok) << ::testing::PrintToString(driver.Failures());
  ASSERT_TRUE(host.called) << "the host's loop did not run while the dialog was open";
  EXPECT_EQ(host.nestedResult, CSU_RESULT_ALREADY_RUNNING);
  // Equal counts show that the nested call was turned away before it reached the camera; the main
  // dialog count of 1 shows that it opened nothing.
  EXPECT_EQ(host.callsAfter, host.callsBefore);
  EXPECT_EQ(mainDialogs, 1);
  EXPECT_EQ(result, CSU_RESULT_DONE);
  // The refusal ends with the session.
  EXPECT_EQ(Show(nullptr, [](CameraPort&, ModelKind) { return 0; }), CSU_RESULT_DONE);
}

TEST(HostLoopInterface, LoopWithoutDispatchOrWithAShortSizeIsRefused) {
  CsuHostLoop loop{};
  loop.size = sizeof loop;
  EXPECT_EQ(CsuSetHostLoop(&loop), 0) << "no Dispatch";
  loop.Dispatch = [](void*, CsuPollFd*, int) {};
  // One byte short is enough for refusal. Dispatch is already set at this point, so the size is
  // the only thing wrong.
  loop.size = sizeof loop - 1;
  EXPECT_EQ(CsuSetHostLoop(&loop), 0) << "size too small";
  loop.size = sizeof loop;
  // The same structure passes once both conditions hold, and null then takes it out again, so no
  // pointer to this local is left behind.
  EXPECT_EQ(CsuSetHostLoop(&loop), 1);
  EXPECT_EQ(CsuSetHostLoop(nullptr), 1);
  // A descriptor is available even with no host loop set.
  EXPECT_GE(CsuLoopDescriptor(), 0);
}

}  // namespace
}  // namespace csu
