// "Select Set to Add", driven as a user would.
#include <gtest/gtest.h>

#include <array>

#include "library/testing/TestSession.h"
#include "parameters/ParameterIds.h"
#include "parameters/SelectSetDialog.h"
#include "sim/VirtualCamera.h"
#include "ui/testing/Driver.h"

namespace csu {
namespace {

using ui::testing::Driver;

// The initial values are ones no test expects: chosen sets are 0 to 2 and -1 stands for no choice,
// so -2 or NotCreated in a failure message means the dialog's Run never came back with an answer.
struct Outcome {
  DialogResult result = DialogResult::NotCreated;
  int chosen = -2;
};

// Runs the dialog for `present` and lets `script` answer it.
Outcome Choose(const std::array<bool, 3>& present, const std::function<void(Driver&)>& script) {
  sim::VirtualCamera camera;
  EXPECT_TRUE(camera.Load(sim::VirtualCamera::BuiltInProfile("alpha")));
  Outcome outcome;
  Driver driver;
  // The first callback shows the dialog and the second answers it. Both work on locals by
  // reference, so the scenario has to be finished when RunScenario returns and outcome is read.
  EXPECT_TRUE(driver.RunScenario(
      [&] {
        testsupport::ShowCamSetUIWith(camera.Handle(), camera.Table(), camera.NotifyCallback(),
                                      [&](CameraPort& port, ModelKind) {
                                        SelectSetDialog dialog;
                                        outcome.result = dialog.Run(present, &port);
                                        // The dialog lives only inside this callback, so its
                                        // choice is copied out here, after Run has ended.
                                        outcome.chosen = dialog.Chosen();
                                        return 0;
                                      });
      },
      [&](Driver& d) {
        // A failed ASSERT leaves only this lambda: the script is skipped, but Choose still returns
        // its outcome.
        ASSERT_NE(d.WaitForWindow("Select Set to Add"), 0u);
        script(d);
      }))
      << ::testing::PrintToString(driver.Failures());
  return outcome;
}

TEST(SelectSetDialog, ListsTheAbsentSetsAndGivesTheChosenOnesIndex) {
  const Outcome third = Choose({false, true, false}, [](Driver& d) {
    ASSERT_EQ(d.ItemCount(paramids::kSetList), 2);
    EXPECT_EQ(d.ItemText(paramids::kSetList, 0), "Set1");
    EXPECT_EQ(d.ItemText(paramids::kSetList, 1), "Set3");
    EXPECT_EQ(d.Selection(paramids::kSetList), 0);
    d.ChooseItem(paramids::kSetList, 1);
    d.Click(paramids::kSelectOk);
  });
  EXPECT_EQ(third.result, DialogResult::Ok);
  // The list skips Set2, which is present, so row 1 is Set3 and the result is set index 2, not the
  // row number.
  EXPECT_EQ(third.chosen, 2);

  // The last argument makes it a double click, which accepts without OK. With Set1 present, row 0
  // is Set2, hence index 1.
  const Outcome doubleClicked =
      Choose({true, false, false}, [](Driver& d) { d.ChooseItem(paramids::kSetList, 0, 2); });
  EXPECT_EQ(doubleClicked.result, DialogResult::Ok);
  EXPECT_EQ(doubleClicked.chosen, 1);

  const Outcome cancelled =
      Choose({false, false, false}, [](Driver& d) { d.PressKey(ui::Key::Escape); });
  EXPECT_EQ(cancelled.result, DialogResult::Cancel);
  EXPECT_EQ(cancelled.chosen, -1);
}

// With every set present nothing can be chosen: OK then counts as Cancel
// instead of handing back index -1.
TEST(SelectSetDialog, OkWithNothingSelectedCountsAsCancel) {
  const Outcome outcome = Choose({true, true, true}, [](Driver& d) {
    EXPECT_EQ(d.ItemCount(paramids::kSetList), 0);
    d.Click(paramids::kSelectOk);
  });
  EXPECT_EQ(outcome.result, DialogResult::Cancel);
  EXPECT_EQ(outcome.chosen, -1);
}

}  // namespace
}  // namespace csu
