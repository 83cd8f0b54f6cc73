// The notifying file dialog: while it is shown the host's notifications reach
// it and are relayed to the dialog that opened it; end messages close it at
// once, and so does the end of its opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camsetui/camsetui.h"
#include "dialogs/CNotifyFileDialog.h"
#include "dialogs/TestDialogs.h"
#include "library/testing/TestSession.h"
#include "sim/VirtualCamera.h"
#include "ui/core/Messaging.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/testing/Driver.h"

namespace csu {
namespace {

using ui::testing::Driver;

// Main -> "Opener", whose "Ask" button asks for a file to open.
class OpenerDialog : public testdialogs::ProbeDialog {
 public:
  // The button handler runs the file dialog as a nested modal loop, so this dialog stays inside
  // the handler until the file dialog closes. That is why, when the opener is ended from above,
  // the file dialog has to close first.
  explicit OpenerDialog(CameraPort* port) : ProbeDialog("Opener", port) {
    On(testdialogs::kAskButton, ui::Notification::Clicked,
       [this](const ui::NotifyEvent&) -> ui::LResult {
         // The filter is a list of label and pattern pairs split by bars and closed by two bars.
         // The last argument is the opener to which notifications are relayed.
         CNotifyFileDialog files(ui::FileDialogMode::Open, "wbd", "",
                                 CNotifyFileDialog::kOpenOptions,
                                 "WBD Files (*.wbd)|*.wbd|All Files (*.*)|*.*||", *this);
         fileResult = files.Run(Port());
         // Copied here because the file dialog is a local that is gone when the handler returns.
         fileEndCode = files.GetEndCode();
         ++runs;
         return 0;
       });
  }
  DialogResult fileResult = DialogResult::NotCreated;
  EndCode fileEndCode{0u};
  int runs = 0;
};

// Counts the battery changes that reach it.
class CountingMain : public testdialogs::TestMainDialog {
 public:
  explicit CountingMain(CameraPort* port) : TestMainDialog("Main", port) {
    // Returning 0 without passing the message on makes this the end of the relay chain, so the
    // count shows how often an event got through.
    OnRegistered(&RegisteredMessages::batteryChange, [this](const ui::Message&) -> ui::LResult {
      ++batteryChanges;
      return 0;
    });
  }
  int batteryChanges = 0;
};

// Keeps the outcome of each dialog in the chain. The dialogs live only inside the runner that Run
// passes on, so the tests read these copies after everything has closed.
class NotifyFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(camera_.Load(sim::VirtualCamera::BuiltInProfile("alpha")));
    // The list is shared by all tests, so titles left by an earlier one would spoil the order
    // checks.
    testdialogs::DestroyedTitles().clear();
  }

  // Runs Main -> Opener -> the file dialog, then `script` with the file
  // dialog on screen.
  uint32_t Run(const std::function<void(Driver&, ui::WindowHandle opener)>& script) {
    Driver driver;
    uint32_t result = 99;
    const bool ok = driver.RunScenario(
        [&] {
          result = testsupport::ShowCamSetUIWith(camera_.Handle(), camera_.Table(),
                                                 camera_.NotifyCallback(),
                                                 [&](CameraPort& port, ModelKind) {
                                                   CountingMain main(&port);
                                                   OpenerDialog opener(&port);
                                                   // This links the chain: the open button of the main
                                                   // dialog runs whatever next points to.
                                                   main.next = &opener;
                                                   // Returns only when the whole chain above the main
                                                   // dialog has closed, so the values read below are
                                                   // final.
                                                   const int r = static_cast<int>(main.Run());
                                                   mainResult_ = r;
                                                   openerResult_ = main.nextResult;
                                                   fileResult_ = opener.fileResult;
                                                   fileEndCode_ = opener.fileEndCode;
                                                   batteryChanges_ = main.batteryChanges;
                                                   return r;
                                                 });
        },
        [&](Driver& d) {
          // Each window is awaited before the next click, so that the click lands in the dialog
          // meant and not in the one below it.
          ASSERT_NE(d.WaitForWindow("Main"), 0u);
          d.Click(testdialogs::kOpenButton);
          const ui::WindowHandle opener = d.WaitForWindow("Opener");
          ASSERT_NE(opener, 0u);
          d.Click(testdialogs::kAskButton);
          ASSERT_NE(d.WaitForWindow("Open"), 0u);
          // The script must bring about the end of all three dialogs, by Escape or by an end
          // message.
          script(d, opener);
        });
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver.Failures());
    return result;
  }

  sim::VirtualCamera camera_;
  int mainResult_ = -1;
  int openerResult_ = -1;
  DialogResult fileResult_ = DialogResult::NotCreated;
  EndCode fileEndCode_{0u};
  int batteryChanges_ = 0;
};

TEST_F(NotifyFileDialogTest, AConnectionEndClosesTheFileDialogThenItsOpenerAndTheMainDialog) {
  const uint32_t result = Run([&](Driver& d, ui::WindowHandle) {
    // The event enters at the file dialog, the topmost one, and each dialog hands the end down to
    // its opener.
    EXPECT_EQ(camera_.PostDisconnect(), 1);
    EXPECT_TRUE(d.WaitForWindowGone("Main"));
  });
  EXPECT_EQ(result, CSU_RESULT_DONE);
  // All three end by message, not by Cancel: 100 is the same result in its integer form.
  EXPECT_EQ(fileResult_, DialogResult::EndedByMessage);
  EXPECT_EQ(openerResult_, 100);
  EXPECT_EQ(mainResult_, 100);
  // No message box: the connection's end shows nothing.
  EXPECT_EQ(testdialogs::DestroyedTitles(), (std::vector<std::string>{"Opener", "Main"}));
}

TEST_F(NotifyFileDialogTest, ABatteryEventReachesTheMainDialogThroughTheOpenerAndTheDialogStays) {
  Run([&](Driver& d, ui::WindowHandle) {
    EXPECT_EQ(camera_.PostBatteryChange(4), 1);
    // The relay must neither close the file dialog nor bring another window to the front.
    EXPECT_EQ(d.WaitForWindow("Open"), d.ActiveWindowHandle()) << "the file dialog stays";
    // Closes the chain from the top down; each wait makes sure that the next Escape goes to the
    // dialog below.
    d.PressKey(ui::Key::Escape);
    ASSERT_NE(d.WaitForWindow("Opener"), 0u);
    d.PressKey(ui::Key::Escape);
    ASSERT_NE(d.WaitForWindow("Main"), 0u);
    d.PressKey(ui::Key::Escape);
  });
  // Exactly one: the event passes through two dialogs on its way and must not be doubled.
  EXPECT_EQ(batteryChanges_, 1);
  EXPECT_EQ(fileResult_, DialogResult::Cancel);
}

TEST_F(NotifyFileDialogTest, APortionEndClosesOnlyTheFileDialogAndTheHostThenAddressesTheOpener) {
  Run([&](Driver& d, ui::WindowHandle opener) {
    // The window that the host addresses now belongs to the file dialog, so a message posted to it
    // reaches that dialog directly.
    const CsuWindow relay = camera_.LastNotifyWindow();
    EXPECT_NE(relay, opener) << "the file dialog is the host's window while it is shown";
    d.OnUiThread([&] { ui::Post(relay, Messages().portionEnd, 0x8B000002, 0); });
    EXPECT_EQ(d.WaitForWindow("Opener"), opener);
    // Closing the file dialog has to give the notifications back to the opener; otherwise the host
    // would go on addressing a window that no longer exists.
    EXPECT_EQ(camera_.LastNotifyWindow(), opener);
    // The host's next notification goes to the opener: a disconnect closes all.
    EXPECT_EQ(camera_.PostDisconnect(), 1);
    EXPECT_TRUE(d.WaitForWindowGone("Main"));
  });
  EXPECT_EQ(fileResult_, DialogResult::EndedByMessage);
  // The code arrives unchanged: class 2 (portion end), origin 0x0B, number 2.
  EXPECT_EQ(fileEndCode_.Value(), 0x8B000002u);
  // This 100 comes from the later disconnect; the portion end itself left the opener running.
  EXPECT_EQ(openerResult_, 100);
}

// Here the end enters at the bottom of the chain, whereas a disconnect enters at the top. The
// order of closing must be the same.
TEST_F(NotifyFileDialogTest, EndingTheOpenersMainDialogClosesTheFileDialogFirst) {
  Run([&](Driver& d, ui::WindowHandle) {
    // As a failed battery read reported on the main dialog would.
    d.OnUiThread([&] {
      // The script is given only the opener's handle, so the main dialog is looked up by its
      // title.
      for (ui::Window* w : ui::TopLevelWindows())
        if (w->Text() == "Main") ui::Send(w->Handle(), Messages().compulsoryEnd, 0xCB000005, 0);
    });
    EXPECT_TRUE(d.WaitForWindowGone("Main"));
  });
  // The message went to the main dialog alone, so this shows that the end travelled up to the file
  // dialog.
  EXPECT_EQ(fileResult_, DialogResult::EndedByMessage);
  EXPECT_EQ(openerResult_, 100);
  EXPECT_EQ(testdialogs::DestroyedTitles(), (std::vector<std::string>{"Opener", "Main"}));
}

}  // namespace
}  // namespace csu
