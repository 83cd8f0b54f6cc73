/*
 * Runs modal dialogs under scripted user input and checks what the driver, the dialog and a
 * headless display report. RunScenario takes two callables: one blocks in RunModal, while the
 * script waits for windows, clicks, types and advances the clock. Both capture locals of the test
 * by reference, and final results are checked after RunScenario returns. The same dialog template
 * serves every scenario, so its control numbers tie the scripts to the handlers. A script has to
 * close or end the dialog itself, or the scenario fails.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Static.h"
#include "ui/core/Messaging.h"
#include "ui/core/Timer.h"
#include "ui/dialog/Dialog.h"
#include "ui/display/Display.h"
#include "ui/display/HeadlessPresenter.h"
#include "ui/graphics/Bitmap.h"
#include "ui/testing/Driver.h"

namespace csu::ui {
namespace {

using testing::Driver;

// Includes the tab stop as well, so the static text below uses style::Visible alone.
constexpr uint32_t kVisible = style::Visible | style::TabStop;

// A small dialog with a worker whose completion a one-second timer polls, the
// way a progress dialog watches a background job.
class ProgressDialog : public Dialog {
 public:
  // The numbers passed here must match the controls in Template(), which RunModal receives later.
  ProgressDialog() {
    On(10, Notification::EditChanged, &ProgressDialog::NameChanged);
    On(11, Notification::SelectionChanged, &ProgressDialog::ListChanged);
    On(12, Notification::SelectionChanged, &ProgressDialog::ComboChanged);
    On(1, Notification::Clicked, &ProgressDialog::Accept);
  }
  // Button 1 starts disabled and is enabled by OnTimer, so a script cannot accept the dialog
  // before the work is reported finished.
  static DialogTemplate Template() {
    return {5,
            "Progress",
            {0, 0, 200, 140},
            style::CloseBox,
            {
                {ControlClass::Edit, 10, "", {5, 5, 100, 12}, kVisible},
                {ControlClass::ListBox, 11, "", {5, 20, 100, 40}, kVisible | style::ListNotify},
                {ControlClass::ComboBox, 12, "", {110, 20, 80, 12}, kVisible},
                {ControlClass::Static, 13, "Waiting", {5, 70, 100, 8}, style::Visible},
                {ControlClass::Button, 1, "OK", {140, 120, 50, 14}, kVisible | style::Disabled},
            }};
  }
  // Atomic because the worker thread sets it while OnTimer reads it from the dialog's thread.
  std::atomic<bool> workerDone{false};
  int ticks = 0;
  std::string name;
  int listChoice = -1;
  int comboChoice = -1;

 protected:
  // Both lists get the same three items, so index 2 is PC3 and index 1 is PC2 in either. The
  // result of starting the timer becomes the result of the initialisation.
  bool OnInitDialog() override {
    for (const char* s : {"PC1", "PC2", "PC3"}) {
      ControlAs<ListBox>(11)->AddItem(s);
      ControlAs<ComboBox>(12)->AddItem(s);
    }
    return timer_.Start(Handle(), 1, 1000);
  }
  // The tick is counted before the flag is tested, so the tick that finds the work done is
  // included in the total. Stopping the timer there keeps the count fixed however far the clock
  // moves afterwards.
  void OnTimer(uint32_t) override {
    ++ticks;
    if (workerDone.load()) {
      timer_.Stop();
      Control(13)->SetText("Finished");
      Control(1)->Enable(true);
    }
  }

 private:
  void NameChanged() { name = Control(10)->Text(); }
  void ListChanged() { listChoice = ControlAs<ListBox>(11)->Selection(); }
  void ComboChanged() { comboChoice = ControlAs<ComboBox>(12)->Selection(); }
  // The value given to End is what RunModal returns, which the test reads as result.
  void Accept() { End(1); }
  Timer timer_;
};

TEST(DriverTest, ScriptsAUserThroughADialogWithATimerAndAWorker) {
  Driver d;
  ProgressDialog dialog;
  LResult result = 0;
  std::thread worker;
  bool ok = d.RunScenario([&] { result = dialog.RunModal(ProgressDialog::Template()); },
                          [&](Driver& d) {
                            ASSERT_NE(d.WaitForWindow("Progress"), 0u);
                            d.Click(10);
                            d.Type("Owner 1");
                            EXPECT_EQ(d.Text(10), "Owner 1");
                            d.ChooseItem(11, 2);
                            d.ChooseItem(12, 1);
                            EXPECT_EQ(d.Selection(11), 2);
                            EXPECT_EQ(d.Selection(12), 1);
                            EXPECT_EQ(d.ItemText(12, 1), "PC2");
                            // Three periods of 1000 ms pass with the flag still false, so OnTimer
                            // runs three times and the button stays disabled.
                            d.AdvanceClock(std::chrono::milliseconds(3000));
                            EXPECT_FALSE(d.IsEnabled(1));
                            worker = std::thread([&] { dialog.workerDone = true; });
                            // Joining before the clock moves guarantees that the fourth tick sees
                            // the flag; without it the outcome would depend on thread timing.
                            worker.join();
                            d.AdvanceClock(std::chrono::milliseconds(1000));
                            EXPECT_EQ(d.Text(13), "Finished");
                            EXPECT_TRUE(d.IsEnabled(1));
                            d.Click(1);
                          });
  EXPECT_TRUE(ok);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialog.ticks, 4);  // one per second of virtual time
  EXPECT_EQ(dialog.name, "Owner 1");
  EXPECT_EQ(dialog.listChoice, 2);
  EXPECT_EQ(dialog.comboChoice, 1);
}

// Leaving the edit opens a modal message, as a field check on focus loss does.
class CheckingDialog : public Dialog {
 public:
  CheckingDialog() { On(10, Notification::FocusLost, &CheckingDialog::Check); }
  int messages = 0;

 private:
  // RunModal blocks inside the focus notification, so this handler is still on the stack while the
  // script works with the message. The local dialog therefore lives exactly as long as its modal
  // loop.
  void Check() {
    ++messages;
    Dialog message;
    message.RunModal({6,
                      "Invalid",
                      {0, 0, 80, 40},
                      0,
                      {{ControlClass::Button, 2, "OK", {10, 10, 50, 14}, kVisible}}});
  }
};

TEST(DriverTest, StepsThatOpenAModalDialogReturnOnceItWaitsForTheUser) {
  Driver d;
  CheckingDialog dialog;
  // CheckingDialog borrows the template but not the timer or the other handlers, so button 1 stays
  // disabled and the script ends by closing the window.
  EXPECT_TRUE(d.RunScenario([&] { dialog.RunModal(ProgressDialog::Template()); },
                            [&](Driver& d) {
                              d.Click(10);
                              // Returns while Check is still waiting in its nested loop; otherwise
                              // the script could never reach the click that dismisses the message.
                              d.Focus(11);  // the focus leaves the edit: the message opens
                              EXPECT_EQ(d.ActiveTitle(), "Invalid");
                              d.Click(2);
                              EXPECT_EQ(d.ActiveTitle(), "Progress");
                              d.CloseActiveWindow();
                            }));
  EXPECT_EQ(dialog.messages, 1);
}

TEST(DriverTest, WatchdogFailsAScenarioThatWaitsTooLongInsteadOfHanging) {
  // A short limit, since this scenario is meant to run into it.
  Driver d(std::chrono::milliseconds(200));
  ProgressDialog dialog;
  LResult result = 0;
  bool ok = d.RunScenario([&] { result = dialog.RunModal(ProgressDialog::Template()); },
                          [](Driver& d) { d.WaitForWindow("A window that never opens"); });
  EXPECT_FALSE(ok);
  ASSERT_FALSE(d.Failures().empty());
  EXPECT_NE(d.Failures()[0].find("A window that never opens"), std::string::npos);
  // result started at 0, so -1 shows that RunModal did return and with a value distinct from
  // Accept's 1.
  EXPECT_EQ(result, -1);  // the modal loop was ended for the watchdog
}

TEST(DriverTest, ScriptThatEndsWithTheDialogStillOpenFails) {
  Driver d(std::chrono::milliseconds(200));
  ProgressDialog dialog;
  EXPECT_FALSE(d.RunScenario([&] { dialog.RunModal(ProgressDialog::Template()); },
                             [](Driver& d) { d.WaitForWindow("Progress"); }));
  // A zero handle shows that the dialog left open by the script was still torn down before
  // RunScenario returned.
  EXPECT_EQ(dialog.Handle(), 0u);
}

TEST(DriverTest, MissingControlsAreReportedAsFailures) {
  Driver d;
  ProgressDialog dialog;
  EXPECT_FALSE(d.RunScenario([&] { dialog.RunModal(ProgressDialog::Template()); },
                             [](Driver& d) {
                               // The template has no control 999, and the list holds indexes 0 to
                               // 2, so 7 is out of range. Each call returns false and records one
                               // failure, giving the two counted below; the dialog itself is
                               // closed normally.
                               EXPECT_FALSE(d.Click(999));
                               EXPECT_FALSE(d.ChooseItem(11, 7));
                               d.CloseActiveWindow();
                             }));
  EXPECT_EQ(d.Failures().size(), 2u);
}

TEST(DisplayTest, HeadlessPresenterRecordsShownWindowsAndIsChosenWithADriver) {
  auto presenter = OpenPresenter();  // CAMSETUI_DISPLAY=headless in the test environment
  ASSERT_NE(presenter, nullptr);
  EXPECT_TRUE(presenter->IsHeadless());
  // Taken before ownership moves into the ScopedPresenter. It stays usable to the end of the test
  // because installed outlives the driver and the dialog, which are declared after it.
  auto* headless = static_cast<HeadlessPresenter*>(presenter.get());
  headless->SetRenderFrames(true);
  ScopedPresenter installed(std::move(presenter));
  Driver d;
  ProgressDialog dialog;
  WindowHandle shownWhileOpen = 0;
  Size frameSize;
  EXPECT_TRUE(d.RunScenario([&] { dialog.RunModal(ProgressDialog::Template()); },
                            [&](Driver& d) {
                              WindowHandle h = d.WaitForWindow("Progress");
                              // Presenter state is read on the UI thread while the window is open,
                              // and just the handle and the size are carried out. A missing frame
                              // yields an empty Size, which fails the comparison below.
                              d.OnUiThread([&] {
                                shownWhileOpen = headless->IsShown(h) ? h : 0;
                                const Bitmap* frame = headless->Frame(h);
                                frameSize = frame ? Size{frame->Width(), frame->Height()} : Size{};
                              });
                              d.CloseActiveWindow();
                            }));
  EXPECT_NE(shownWhileOpen, 0u);
  // The window is gone by now, yet its paint count and its place in the history can still be
  // looked up by the old handle.
  EXPECT_FALSE(headless->IsShown(shownWhileOpen));
  EXPECT_GT(headless->PaintCount(shownWhileOpen), 0);
  // The axes scale differently: 300 is 200 times 1.5, while 228 is 140 times roughly 1.63.
  EXPECT_EQ(frameSize, (Size{300, 228}));  // 200 x 140 dialog units
  EXPECT_EQ(headless->ShowHistory(), (std::vector<WindowHandle>{shownWhileOpen}));
}

}  // namespace
}  // namespace csu::ui
