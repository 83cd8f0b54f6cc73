// "Parameters Settings" of model kinds 1 and 4 with their set pages, opened
// from the detailed page's "Parameters" button on the virtual camera.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ParameterDialogFixture.h"
#include "dialogs/Messages.h"
#include "parameters/ParametersDialog.h"
#include "parameters/ParametersDialogFixedSets.h"
#include "ui/controls/TabControl.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Faults.h"
#include "ui/core/Messaging.h"

namespace csu::testing {
namespace {

// Alpha holds sets 1 and 3 and the template (set 0) [0, 1, 0, 3, 3, 3, 8];
// its P.Fn-25 selects Set1. Delta holds all three sets.
using Words = std::array<uint32_t, 7>;

// The camera keeps only these of its sets (and its template).
void KeepSets(CameraState& s, std::initializer_list<uint32_t> sets) {
  // Entry 0 stays whatever the list says, because adding a set reads the template from it.
  std::erase_if(s.parameterSets, [&](const auto& entry) {
    return entry.first != 0 && std::find(sets.begin(), sets.end(), entry.first) == sets.end();
  });
  // A listed set the camera already has keeps its values; one it lacks gets these. For alpha, {3}
  // leaves set 3 as it was, while {2} makes a new set 2.
  for (uint32_t n : sets) s.parameterSets.try_emplace(n, Words{n, 1, 0, 2, 3, 4, 9});
}

// Reads the titles from the tab control itself, so the result shows the order on screen as well as
// which sets have a page.
std::vector<std::string> TabTitles(Driver& d) {
  std::vector<std::string> titles;
  for (int i = 0; i < d.ItemCount(kSetTabs); ++i) titles.push_back(d.ItemText(kSetTabs, i));
  return titles;
}

// The values the visible page's lists show, in the confirmation's order.
std::vector<std::string> ListTexts(Driver& d) {
  // Fine quality comes before normal quality here, although the record has normal in word 5 and
  // fine in word 6.
  std::vector<std::string> texts;
  for (int id : {kToneCurveList, kIntensityList, kObjectList, kFineQualityList, kNormalQualityList})
    texts.push_back(d.ItemText(id, d.Selection(id)));
  return texts;
}

using ParametersDialogTest = ParameterDialogTest;

// With three absent sets the user has to choose one, so a selection dialog comes up. The new page
// is filled from the template but is not written: Apply is enabled at once, and leaving without it
// must not touch the camera.
TEST_F(ParametersDialogTest, AKindOneCameraWithoutSetsShowsTheTextAndAddsTheChosenSet) {
  Change([](CameraState& s) { KeepSets(s, {}); });
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    EXPECT_EQ(d.ItemCount(kSetTabs), 0);
    EXPECT_TRUE(d.IsVisible(kNoSetText));
    EXPECT_EQ(d.Text(kNoSetText),
              "The parameter set is not on the camera.\r\nClick the [Add Set] button to add a "
              "set\r\nthen specify the parameters.");
    EXPECT_TRUE(d.IsEnabled(kAddParameterSet));
    EXPECT_FALSE(d.IsEnabled(kDeleteParameterSet));

    d.Click(kAddParameterSet);
    ASSERT_EQ(d.ActiveTitle(), "Select Set to Add");
    EXPECT_EQ(d.ItemCount(kSetList), 3);
    // All three sets are offered here, so item 1 is Set2.
    d.ChooseItem(kSetList, 1);
    d.Click(kSelectOk);
    EXPECT_EQ(TabTitles(d), std::vector<std::string>{"Set2"});
    EXPECT_FALSE(d.IsVisible(kNoSetText));
    EXPECT_TRUE(d.IsEnabled(kDeleteParameterSet));
    EXPECT_TRUE(d.IsEnabled(kAddParameterSet));
    // The template's values, not yet on the camera.
    EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"Standard", "3", "Standard", "8", "3"}));
    EXPECT_TRUE(d.IsEnabled(kApplySet));
    // The first Escape closes the parameters dialog, without asking about the unapplied set, and
    // the second closes the main dialog.
    d.PressKey(ui::Key::Escape);
    d.PressKey(ui::Key::Escape);
  });
  EXPECT_EQ(result_, 0u);
  EXPECT_TRUE(Calls(CSU_SLOT_SET_PARAMETER_SET).empty());
}

// Alpha lacks set 2 alone, so there is nothing to choose and the selection dialog is skipped. The
// tab goes between its neighbours by set number and becomes the selected one.
TEST_F(ParametersDialogTest, AddingTheOneMissingSetPlacesItsTabInOrderWithoutAsking) {
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    EXPECT_EQ(TabTitles(d), (std::vector<std::string>{"Set1", "Set3"}));
    EXPECT_FALSE(d.IsEnabled(kApplySet));
    d.Click(kAddParameterSet);
    EXPECT_EQ(d.ActiveTitle(), kParametersTitle);
    EXPECT_EQ(TabTitles(d), (std::vector<std::string>{"Set1", "Set2", "Set3"}));
    EXPECT_EQ(d.Selection(kSetTabs), 1);
    // All three sets now have a page, so none is left to add.
    EXPECT_FALSE(d.IsEnabled(kAddParameterSet));
    EXPECT_TRUE(d.IsEnabled(kApplySet));
    d.PressKey(ui::Key::Escape);
    d.PressKey(ui::Key::Escape);
  });
  // Set 0, the template, was read for the new set; nothing was written.
  EXPECT_EQ(NumbersPassed(CSU_SLOT_GET_PARAMETER_SET), (std::vector<uint32_t>{1, 2, 3, 0}));
  EXPECT_TRUE(Calls(CSU_SLOT_SET_PARAMETER_SET).empty());
}

// The list holds only absent sets, so an item's index is not its set number: with set 2 present,
// item 1 is Set3.
TEST_F(ParametersDialogTest, SelectSetOffersTheAbsentSetsAndTheChosenOneGoesAfterTheOthers) {
  Change([](CameraState& s) { KeepSets(s, {2}); });
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    // Cancel adds nothing.
    d.Click(kAddParameterSet);
    d.Click(kSelectCancel);
    // Still the one tab of set 2.
    EXPECT_EQ(d.ItemCount(kSetTabs), 1);
    d.Click(kAddParameterSet);
    ASSERT_EQ(d.ActiveTitle(), "Select Set to Add");
    ASSERT_EQ(d.ItemCount(kSetList), 2);
    EXPECT_EQ(d.ItemText(kSetList, 0), "Set1");
    EXPECT_EQ(d.ItemText(kSetList, 1), "Set3");
    d.ChooseItem(kSetList, 1);
    d.Click(kSelectOk);
    EXPECT_EQ(TabTitles(d), (std::vector<std::string>{"Set2", "Set3"}));
    d.PressKey(ui::Key::Escape);
    d.PressKey(ui::Key::Escape);
  });
}

// Adding selects the new page, so Delete acts on Set2, which exists in the dialog alone.
TEST_F(ParametersDialogTest, ASetNeverAppliedIsDeletedWithoutAQuestionOrACameraCall) {
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    d.Click(kAddParameterSet);
    ASSERT_EQ(TabTitles(d), (std::vector<std::string>{"Set1", "Set2", "Set3"}));
    // Opening and adding have already called the camera; from here on the count belongs to the
    // delete.
    camera_.ClearCalls();
    d.Click(kDeleteParameterSet);
    EXPECT_EQ(d.ActiveTitle(), kParametersTitle);
    EXPECT_EQ(TabTitles(d), (std::vector<std::string>{"Set1", "Set3"}));
    EXPECT_TRUE(d.IsEnabled(kAddParameterSet));
    EXPECT_EQ(camera_.CallCount(), 0u);
    // The deleted page's unapplied set is gone with it: Close does not ask.
    d.Click(kClose);
    EXPECT_EQ(d.ActiveTitle(), "Camera Settings");
    d.PressKey(ui::Key::Escape);
  });
}

// Set1 is the one P.Fn-25 selects: only Yes resets P.Fn-25 to Standard on the
// camera, then deletes the set. Set3 gets the plain question.
TEST_F(ParametersDialogTest, DeletingASetOnTheCameraAsksAndResetsPersonalFunctionTwentyFiveFirst) {
  // Each row picks a tab, the box expected for it, the answer to give, and whether the set should
  // be gone afterwards.
  struct Case {
    int tab;
    const char* caption;
    const char* text;
    int answer;
    bool deleted;
  };
  const char* kPersonal =
      "The settings to be deleted are set in the personal function.\r\nDeleting will reset these "
      "to the default settings. Do you still wish to delete?";
  const Case cases[] = {
      {0, "Warning", kPersonal, kBoxNo, false},
      {0, "Warning", kPersonal, kBoxCancel, false},
      {0, "Warning", kPersonal, kBoxYes, true},
      {1, "Set Deletion Confirmation", "This will delete from camera Set3.\r\nOK to proceed?",
       kBoxNo, false},
      {1, "Set Deletion Confirmation", "This will delete from camera Set3.\r\nOK to proceed?",
       kBoxYes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.caption << " answered " << c.answer);
    // Starts again from the full profile, since a row answered Yes removes a set from the camera.
    Load("alpha");
    RunMain([&](Driver& d) {
      ASSERT_TRUE(OpenParameters(d));
      d.ChooseItem(kSetTabs, c.tab);
      camera_.ClearCalls();
      d.Click(kDeleteParameterSet);
      ASSERT_EQ(d.ActiveTitle(), c.caption);
      EXPECT_EQ(d.Text(kBoxText), c.text);
      d.Click(c.answer);
      // Alpha opens with two tabs, so one is left after a delete.
      EXPECT_EQ(d.ItemCount(kSetTabs), c.deleted ? 1 : 2);
      d.PressKey(ui::Key::Escape);
      d.PressKey(ui::Key::Escape);
    });
    // Tab positions are not set numbers: alpha's second tab is Set3.
    const uint32_t set = c.tab == 0 ? 1 : 3;
    EXPECT_EQ(camera_.State().parameterSets.count(set), c.deleted ? 0u : 1u);
    const auto personal = Calls(CSU_SLOT_SET_PERSONAL_FUNCTIONS);
    const auto writes = Calls(CSU_SLOT_SET_PARAMETER_SET);
    // No and Cancel must leave both the personal functions and the sets unwritten.
    if (!c.deleted) {
      EXPECT_TRUE(personal.empty());
      EXPECT_TRUE(writes.empty());
      continue;
    }
    ASSERT_EQ(writes.size(), 1u);
    // The template's values with onCamera 0.
    EXPECT_EQ(WordOf(writes[0], 0), set);
    EXPECT_EQ(WordOf(writes[0], 1), 0u);
    EXPECT_EQ(WordOf(writes[0], 6), 8u);
    // The personal functions are written just for Set1, the set P.Fn-25 selects.
    EXPECT_EQ(personal.size(), c.tab == 0 ? 1u : 0u);
    if (c.tab == 0) {
      // The 16 bits at byte 108 hold the P.Fn-25 value; 1 is Standard.
      EXPECT_EQ(bytes::LoadU16LE(camera_.State().personalFunctions, 108), 1u);
      const auto all = camera_.Calls();
      // Finds the earlier of the two writes in the full call log. It has to be the personal
      // functions, so that P.Fn-25 no longer selects the set when it is deleted.
      const auto order = std::find_if(all.begin(), all.end(), [](const sim::CallRecord& r) {
        return r.slot == CSU_SLOT_SET_PERSONAL_FUNCTIONS || r.slot == CSU_SLOT_SET_PARAMETER_SET;
      });
      ASSERT_NE(order, all.end());
      EXPECT_EQ(order->slot, CSU_SLOT_SET_PERSONAL_FUNCTIONS);
    }
  }
}

// Set3 is not the one P.Fn-25 selects, so a single Yes deletes it. With no page left the dialog
// goes back to the state of a camera without sets: text shown, Delete disabled, Add still enabled.
TEST_F(ParametersDialogTest, DeletingTheLastTabShowsTheTextAgain) {
  Change([](CameraState& s) { KeepSets(s, {3}); });
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    EXPECT_FALSE(d.IsVisible(kNoSetText));
    d.Click(kDeleteParameterSet);
    d.Click(kBoxYes);
    EXPECT_EQ(d.ItemCount(kSetTabs), 0);
    EXPECT_TRUE(d.IsVisible(kNoSetText));
    EXPECT_FALSE(d.IsEnabled(kDeleteParameterSet));
    EXPECT_TRUE(d.IsEnabled(kAddParameterSet));
    d.PressKey(ui::Key::Escape);
    d.PressKey(ui::Key::Escape);
  });
  EXPECT_TRUE(camera_.State().parameterSets.count(3) == 0);
}

// Apply follows the lists: a change enables it, changing back disables it.
// Close then asks while a page differs from the camera; only OK closes.
TEST_F(ParametersDialogTest, ApplyFollowsTheEditsAndCloseAsksAboutAnUnappliedPage) {
  // Run on its own, without the main dialog, so that the dialog's result can be checked.
  RunDialog([](CameraPort& port) { return ParametersDialog().Run(&port); },
            [&](Driver& d) {
              ASSERT_NE(d.WaitForWindow(kParametersTitle), 0u);
              EXPECT_FALSE(d.IsEnabled(kApplySet));
              // Item 4 is value 1. The page opened on item 1, value 4, so choosing that again
              // brings the set back to the camera's values.
              d.ChooseItem(kObjectList, 4);
              EXPECT_TRUE(d.IsEnabled(kApplySet));
              d.ChooseItem(kObjectList, 1);
              EXPECT_FALSE(d.IsEnabled(kApplySet));
              d.ChooseItem(kNormalQualityList, 4);
              ASSERT_TRUE(d.IsEnabled(kApplySet));
              d.Click(kClose);
              ASSERT_EQ(d.ActiveTitle(), "Confirmation");
              EXPECT_EQ(d.Text(kBoxText),
                        "A parameter set has not been set on the camera.\r\nDo you still wish to "
                        "exit parameter setting?");
              d.Click(kBoxCancel);
              EXPECT_EQ(d.ActiveTitle(), kParametersTitle);
              // The close box asks the same question as the Close button.
              d.CloseActiveWindow();
              ASSERT_EQ(d.ActiveTitle(), "Confirmation");
              d.Click(kBoxOk);
            });
  EXPECT_EQ(dialogResult_, DialogResult::Cancel);  // the close box
  EXPECT_TRUE(Calls(CSU_SLOT_SET_PARAMETER_SET).empty());

  // Enter does nothing; Escape closes without asking.
  RunDialog([](CameraPort& port) { return ParametersDialog().Run(&port); },
            [&](Driver& d) {
              ASSERT_NE(d.WaitForWindow(kParametersTitle), 0u);
              // Leaves an unapplied edit, so that Escape passing without the question means
              // something.
              d.ChooseItem(kObjectList, 4);
              d.PressKey(ui::Key::Enter);
              EXPECT_EQ(d.ActiveTitle(), kParametersTitle);
              d.PressKey(ui::Key::Escape);
            });
  EXPECT_EQ(dialogResult_, DialogResult::Cancel);
  // Nothing was applied in the two runs before, so this page opens equal to the camera and Close
  // ends with Ok without asking.
  RunDialog([](CameraPort& port) { return ParametersDialog().Run(&port); },
            [&](Driver& d) {
              ASSERT_NE(d.WaitForWindow(kParametersTitle), 0u);
              d.Click(kHelp);
              d.Focus(kObjectList);  // the help key over a page's control
              d.PressKey(ui::Key::F1);
              d.Click(kClose);
            });
  EXPECT_EQ(dialogResult_, DialogResult::Ok);
  // The help button and F1 on a page's list each make one request, both with the dialog's own help
  // context.
  ASSERT_EQ(help_.requests.size(), 2u);
  EXPECT_EQ(help_.requests[0].context, kHelpParameters);
  EXPECT_EQ(help_.requests[1].context, kHelpParameters);
}

// The confirmation shows the lists' texts; Cancel writes nothing, "Apply to
// Camera" writes the set with onCamera 1 and Apply goes disabled.
TEST_F(ParametersDialogTest, ApplyingASetConfirmsItsTextsAndWritesIt) {
  // Fixes every value the confirmation is going to show: intensity 5, object 2, normal quality 4,
  // fine quality 8.
  Change([](CameraState& s) { s.parameterSets[3] = {3, 1, 0, 5, 2, 4, 8}; });
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    d.ChooseItem(kSetTabs, 1);
    // Item 1 is intensity 1, the one difference from the camera.
    d.ChooseItem(kIntensityList, 1);
    d.Click(kApplySet);
    ASSERT_EQ(d.ActiveTitle(), "Confirm Settings");
    const std::vector<std::string> shown = {
        d.Text(kConfirmSetName), d.Text(kConfirmToneCurve),   d.Text(kConfirmIntensity),
        d.Text(kConfirmObject),  d.Text(kConfirmFineQuality), d.Text(kConfirmNormalQuality)};
    // Object value 2 is item 3, "Medium-Rough". The texts are the edited ones, so the intensity
    // reads 1 and not the camera's 5.
    EXPECT_EQ(shown, (std::vector<std::string>{"Set3", "Standard", "1", "Medium-Rough", "8", "4"}));
    d.Click(kConfirmCancel);
    // Cancelling the confirmation keeps the edit, so Apply stays enabled and can be clicked again.
    EXPECT_TRUE(d.IsEnabled(kApplySet));
    EXPECT_TRUE(Calls(CSU_SLOT_SET_PARAMETER_SET).empty());
    d.Click(kApplySet);
    d.Click(kConfirmApply);
    EXPECT_FALSE(d.IsEnabled(kApplySet));
    d.Click(kClose);  // nothing left to ask about
    EXPECT_EQ(d.ActiveTitle(), "Camera Settings");
    d.PressKey(ui::Key::Escape);
  });
  // Only word 3 has changed, from 5 to 1; the other words are written back as they were read.
  EXPECT_EQ(camera_.State().parameterSets.at(3), (Words{3, 1, 0, 1, 2, 4, 8}));
}

// Choosing the user-defined curve makes the page ask the camera for it. Without one, the warning
// is shown and the list goes back to its former item, so the set equals the camera again and Apply
// stays disabled.
TEST_F(ParametersDialogTest, UserDefinedNeedsARegisteredCurve) {
  Change([](CameraState& s) { s.toneCurves.clear(); });
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    d.ChooseItem(kSetTabs, 1);  // Set3, whose tone curve is Standard
    d.ChooseItem(kToneCurveList, 1);
    ASSERT_EQ(d.ActiveTitle(), "Warning");
    EXPECT_EQ(d.Text(kBoxText), "User-defined tone curve not registered.");
    d.Click(kBoxOk);
    EXPECT_EQ(d.Selection(kToneCurveList), 0);
    EXPECT_FALSE(d.IsEnabled(kApplySet));
    d.PressKey(ui::Key::Escape);
    d.PressKey(ui::Key::Escape);
  });
  // A kind-1 page asks for curve 1 even when it shows Set3; kind 4 asks for the curve of its own
  // set.
  EXPECT_EQ(NumbersPassed(CSU_SLOT_GET_TONE_CURVE), std::vector<uint32_t>{1});
}

// A value without a list item: the message, and the page still shows the
// other values; applying asks nothing and writes nothing.
TEST_F(ParametersDialogTest, ACameraValueWithoutAnItemIsAnInternalErrorThatLeavesThePage) {
  // Word 4 is the sharpness object, whose values run from 1 to 5, so 9 has no item.
  Change([](CameraState& s) { s.parameterSets[1][4] = 9; });
  RunMain([&](Driver& d) {
    // OpenParameters does not fit here: it expects the parameters dialog to be active after the
    // click, but the message comes first.
    ASSERT_NE(d.WaitForWindow("Camera Settings"), 0u);
    d.ChooseItem(kMainTabs, 1);
    d.Click(kParametersLauncher);
    ASSERT_EQ(d.ActiveTitle(), "Error");
    EXPECT_EQ(d.Text(kBoxText), "Internal error occurred.");
    d.Click(kBoxOk);
    ASSERT_EQ(d.ActiveTitle(), kParametersTitle);
    // No item is selected, rather than a default the user might apply unnoticed.
    EXPECT_EQ(d.Selection(kObjectList), -1);
    EXPECT_EQ(d.ItemText(kIntensityList, d.Selection(kIntensityList)), "4");
    EXPECT_FALSE(d.IsEnabled(kApplySet));
    // Changes another list to get Apply enabled. The click then leads to the error instead of the
    // confirmation, because the object list still has no value to write.
    d.ChooseItem(kIntensityList, 0);
    d.Click(kApplySet);
    ASSERT_EQ(d.ActiveTitle(), "Error");
    d.Click(kBoxOk);
    EXPECT_EQ(d.ActiveTitle(), kParametersTitle);
    d.PressKey(ui::Key::Escape);
    d.PressKey(ui::Key::Escape);
  });
  EXPECT_TRUE(Calls(CSU_SLOT_SET_PARAMETER_SET).empty());
}

// The connection ends while that message is shown, before the dialog is: the
// dialog does not open above the ended main dialog.
TEST_F(ParametersDialogTest, AConnectionEndDuringAPagesReportClosesEverything) {
  // The same value without an item as above, used to have a message open before the parameters
  // dialog is shown.
  Change([](CameraState& s) { s.parameterSets[1][4] = 9; });
  RunMain([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow("Camera Settings"), 0u);
    d.ChooseItem(kMainTabs, 1);
    d.Click(kParametersLauncher);
    ASSERT_EQ(d.ActiveTitle(), "Error");
    // Sent while the message is still up. The script does not answer it, so everything has to
    // close by itself.
    EXPECT_EQ(camera_.PostDisconnect(), 1);
    EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
  });
  EXPECT_EQ(result_, 0u);
}

// A failed write, or a failed read of the template, ends the whole interface.
TEST_F(ParametersDialogTest, CameraFailuresAreCommunicationErrorsThatEndEverything) {
  // Each row names the slot to fail and the user's steps that reach it.
  struct Case {
    const char* what;
    int slot;
    std::function<void(Driver&)> action;
  };
  // Delete fails at the P.Fn-25 reset, which comes before the set is written; Add fails at the
  // read of the template.
  const Case cases[] = {
      {"apply", CSU_SLOT_SET_PARAMETER_SET,
       [](Driver& d) {
         d.ChooseItem(kObjectList, 4);
         d.Click(kApplySet);
         d.Click(kConfirmApply);
       }},
      {"add", CSU_SLOT_GET_PARAMETER_SET, [](Driver& d) { d.Click(kAddParameterSet); }},
      {"delete", CSU_SLOT_SET_PERSONAL_FUNCTIONS,
       [](Driver& d) {
         d.Click(kDeleteParameterSet);
         d.Click(kBoxYes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load("alpha");
    RunMain([&](Driver& d) {
      ASSERT_TRUE(OpenParameters(d));
      // Set after the dialog is open: opening reads the sets through the same slot as Add, and a
      // failure there would merely make them look absent.
      camera_.FailSlot(c.slot);
      c.action(d);
      ASSERT_EQ(d.ActiveTitle(), "Error");
      EXPECT_EQ(d.Text(kBoxText), "Communication error occurred.");
      d.Click(kBoxOk);
      // Acknowledging the message closes the main dialog too, not just the parameters dialog.
      EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
    });
    EXPECT_EQ(result_, 0u);
    camera_.ClearFaults();
    // Set 1 survives all three failures. For the delete this shows that a failed reset stops the
    // sequence before the set is removed.
    EXPECT_EQ(camera_.State().parameterSets.count(1), 1u);
  }
}

// The camera answered; only the page's window failed: an internal error.
TEST_F(ParametersDialogTest, APageThatCannotBeAddedIsAnInternalError) {
  // Unlike a camera value without an item, which leaves the dialog usable, this internal error
  // ends the whole interface once it is acknowledged.
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    // Injected after the dialog is open, so that the failure meets the window of the page being
    // added.
    ui::InjectFault(ui::Fault::WindowCreation);
    d.Click(kAddParameterSet);
    ui::ClearFaults();
    ASSERT_EQ(d.ActiveTitle(), "Error");
    EXPECT_EQ(d.Text(kBoxText), "Internal error occurred.");
    d.Click(kBoxOk);
    EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
  });
  EXPECT_EQ(result_, 0u);
}

// The parameters dialogs' tabs carry their titles only: they make no image
// list, so one that could not be made ends nothing.
TEST_F(ParametersDialogTest, TheSetTabsHaveTitlesOnlyAndNeedNoImageList) {
  for (const char* profile : {"alpha", "delta"}) {
    SCOPED_TRACE(profile);
    Load(profile);
    RunMain([&](Driver& d) {
      ui::InjectFault(ui::Fault::ImageListCreation, 0, -1);
      const bool opened = OpenParameters(d);
      ui::ClearFaults();
      ASSERT_TRUE(opened) << d.ActiveTitle();
      EXPECT_EQ(TabTitles(d).front(), "Set1");
      const ui::WindowHandle tabs = d.ControlHandle(kSetTabs);
      d.OnUiThread([&] {
        const auto* control = ui::FromHandleAs<ui::TabControl>(tabs);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Images(), nullptr);
      });
      d.PressKey(ui::Key::Escape);
      d.PressKey(ui::Key::Escape);
      EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
    });
  }
}

// This kind has no Add or Delete button at all, rather than disabled ones. Each page works with
// the curve of its own set, both from the curve button and from the list.
TEST_F(ParametersDialogTest, AKindFourCameraShowsItsSetsAndEachPageItsOwnCurve) {
  Load("delta");
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    EXPECT_EQ(TabTitles(d), (std::vector<std::string>{"Set1", "Set2", "Set3"}));
    EXPECT_FALSE(d.Exists(kAddParameterSet));
    EXPECT_FALSE(d.Exists(kDeleteParameterSet));
    d.ChooseItem(kSetTabs, 2);
    d.Click(kToneCurveButton);
    ASSERT_EQ(d.ActiveTitle(), kCurveTitle);
    d.Click(kClose);
    // Set2's list asks for curve 2, which delta does not hold.
    d.ChooseItem(kSetTabs, 1);
    d.ChooseItem(kToneCurveList, 1);
    ASSERT_EQ(d.ActiveTitle(), "Warning");
    d.Click(kBoxOk);
    d.PressKey(ui::Key::Escape);
    d.PressKey(ui::Key::Escape);
  });
  // The button on Set3's page read curve 3, then the list on Set2's page asked for curve 2.
  EXPECT_EQ(NumbersPassed(CSU_SLOT_GET_TONE_CURVE), (std::vector<uint32_t>{3, 2}));
}

// With a set missing, a page still reaches its own set's curve, not the curve
// of its tab's position.
TEST_F(ParametersDialogTest, KindFourTakesTheCurveFromTheSetNumber) {
  // With set 2 gone, tab 1 is Set3. A curve number taken from the tab's position would be 2, so
  // the single read of curve 3 tells the two apart.
  Load("delta");
  Change([](CameraState& s) { KeepSets(s, {1, 3}); });
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    EXPECT_EQ(TabTitles(d), (std::vector<std::string>{"Set1", "Set3"}));
    d.ChooseItem(kSetTabs, 1);
    d.Click(kToneCurveButton);
    ASSERT_EQ(d.ActiveTitle(), kCurveTitle);
    d.Click(kClose);
    d.PressKey(ui::Key::Escape);
    d.PressKey(ui::Key::Escape);
  });
  EXPECT_EQ(NumbersPassed(CSU_SLOT_GET_TONE_CURVE), std::vector<uint32_t>{3});
}

// The main dialog ends while a page's own dialog is open: the parameters
// dialog goes with its pages, and the page's dialog ends first, once.
TEST_F(ParametersDialogTest, TheMainDialogsEndClosesAPagesOpenDialogFirst) {
  // One row per model kind, each with a dialog that its page can have open.
  struct Case {
    const char* profile;
    const char* open;  // the title of the page's dialog
    std::function<void(Driver&)> action;
  };
  const Case cases[] = {
      {"alpha", "Confirm Settings",
       [](Driver& d) {
         d.ChooseItem(kObjectList, 4);
         d.Click(kApplySet);
       }},
      {"delta", kCurveTitle, [](Driver& d) { d.Click(kToneCurveButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Load(c.profile);
    RunMain([&](Driver& d) {
      // Kept from before the other dialogs open, because the message below goes to the main dialog
      // and not to the active window.
      const ui::WindowHandle main = d.WaitForWindow("Camera Settings");
      ASSERT_TRUE(OpenParameters(d));
      c.action(d);
      ASSERT_EQ(d.ActiveTitle(), c.open);
      // Posted rather than sent, so it is handled by the message loop running at that moment, the
      // one of the page's dialog.
      EXPECT_TRUE(ui::Post(main, Messages().compulsoryEnd, 1, 0));
      EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
    });
    EXPECT_EQ(result_, 0u);
    // The open confirmation ends without counting as an answer, so the pending edit is not
    // written.
    EXPECT_TRUE(Calls(CSU_SLOT_SET_PARAMETER_SET).empty());
  }
}

// After its curve dialog, a kind-4 page is the host's notify window and
// passes the connection's end on to its dialog.
TEST_F(ParametersDialogTest, AKindFourPageTakesTheHostsNotificationsAfterItsCurveDialog) {
  // The curve dialog has to be opened and closed first, since the test is about where
  // notifications go once it has ended.
  Load("delta");
  RunMain([&](Driver& d) {
    ASSERT_TRUE(OpenParameters(d));
    d.Click(kToneCurveButton);
    d.Click(kClose);
    ASSERT_EQ(d.ActiveTitle(), kParametersTitle);
    // The Apply button sits on the page itself, so its parent window is the page whose handle is
    // needed.
    const ui::WindowHandle apply = d.ControlHandle(kApplySet);
    ui::WindowHandle page = 0;
    d.OnUiThread([&] {
      if (const ui::Window* w = ui::FromHandle(apply)) page = w->Parent()->Handle();
    });
    EXPECT_EQ(camera_.LastNotifyWindow(), page);
    // The notification now reaches the page first, and still the whole interface has to close.
    EXPECT_EQ(camera_.PostDisconnect(), 1);
    EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
  });
  EXPECT_EQ(result_, 0u);
}

// At both scales the tab control, grown to hold its pages, stays inside the
// dialog and clear of the controls below it, and the page inside the tab control.
TEST_F(ParametersDialogTest, ThePagesFitTheirTabControlAtScaleOneAndTwo) {
  // Edges may touch: a rectangle as large as the outer one counts as inside.
  auto inside = [](const ui::Rect& outer, const ui::Rect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.Right() <= outer.Right() &&
           r.Bottom() <= outer.Bottom();
  };
  // Covers both dialog classes at both scales. The scale is set before the dialog is created, so
  // that its layout is built at that scale.
  for (int scale : {1, 2}) {
    for (const char* profile : {"alpha", "delta"}) {
      SCOPED_TRACE(::testing::Message() << profile << " at scale " << scale);
      ui::SetDisplayScale(scale);
      Load(profile);
      const bool kindFour = std::string(profile) == "delta";
      // The main dialog is bypassed, so the test itself has to pick the dialog class that goes
      // with the profile.
      RunDialog(
          [kindFour](CameraPort& port) {
            return kindFour ? ParametersDialogFixedSets().Run(&port)
                            : ParametersDialog().Run(&port);
          },
          [&](Driver& d) {
            ASSERT_NE(d.WaitForWindow(kParametersTitle), 0u);
            const ui::WindowHandle tabsHandle = d.ControlHandle(kSetTabs);
            d.OnUiThread([&] {
              const ui::Window* tabs = ui::FromHandle(tabsHandle);
              ASSERT_NE(tabs, nullptr);
              const ui::Window* top = tabs->Parent();
              // A child's bounds are compared in its parent's coordinates, so the parent's own
              // rectangle is taken from 0, 0. The pages are treated the same way within the tab
              // control.
              const ui::Rect client{0, 0, top->Bounds().width, top->Bounds().height};
              EXPECT_TRUE(inside(client, tabs->Bounds()));
              for (const ui::Window* other : top->Children()) {
                // The no-set text is hidden while there are tabs, so the two may share the same
                // space.
                if (other == tabs || other->Id() == kNoSetText) continue;
                const ui::Rect a = tabs->Bounds(), b = other->Bounds();
                // Two rectangles overlap if they cross in both directions. The comparisons are
                // strict, so a control may start exactly where the tab control ends.
                EXPECT_FALSE(a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() &&
                             b.y < a.Bottom())
                    << "the tab control overlaps control " << other->Id();
              }
              // Goes through all the tab control's children, so pages other than the selected one
              // are measured too.
              for (const ui::Window* page : tabs->Children())
                EXPECT_TRUE(
                    inside({0, 0, tabs->Bounds().width, tabs->Bounds().height}, page->Bounds()));
            });
            d.PressKey(ui::Key::Escape);
          });
    }
  }
  // The scale outlives the dialogs, so without this the tests that follow would run at scale 2.
  ui::ResetDisplayScale();
}

}  // namespace
}  // namespace csu::testing
