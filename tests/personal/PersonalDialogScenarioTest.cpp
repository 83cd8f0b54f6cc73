// The two "Personal Function Settings" dialogs as a user meets them: the
// tabs, the P.Fn-05 check, Apply, Reset, OK and Cancel, the keys, the drive
// tab's range check, help and the camera's failures.
#include "PersonalDialogFixture.h"
#include "personal/FunctionPageIds.h"
#include "personal/model/PersonalFunctionData.h"
#include "ui/controls/Edit.h"
#include "ui/core/Faults.h"
#include "ui/core/WindowTable.h"

namespace csu::testing {
namespace {

using namespace pfpageids;

TEST_F(PersonalDialogTest, OpensWithNineTabsReadFromTheCameraAndApplyDisabled) {
  for (const char* profile : {"alpha", "delta"}) {
    Load(profile);
    camera_.ClearCalls();
    Run([&](Driver& d) {
      ASSERT_EQ(d.ActiveTitle(), kTitle) << profile;
      const std::vector<std::string> titles = {
          "Exposure Functions 1", "Exposure Functions 2", "Exposure Functions 3",
          "AF Functions",         "Drive Functions",      "Other Functions 1",
          "Other Functions 2",    "Other Functions 3",    "Combination"};
      ASSERT_EQ(d.ItemCount(kTabControl), 9);
      for (int i = 0; i < 9; ++i) EXPECT_EQ(d.ItemText(kTabControl, i), titles[i]);
      EXPECT_EQ(d.Selection(kTabControl), 0);
      EXPECT_FALSE(d.IsEnabled(kApply));
      EXPECT_EQ(d.Check(kFn01), ui::CheckState::Checked) << profile;
      EXPECT_EQ(d.Check(kFn02), ui::CheckState::Unchecked);
      d.ChooseItem(kTabControl, 8);
      EXPECT_FALSE(d.IsEnabled(kSave));
      const std::string summary = d.Text(kSummary);
      EXPECT_EQ(summary.rfind("Current settings: Applied to camera.\r\n\r\nP.Fn-01-1   Disables "
                              "the shooting modes\r\nP.Fn-04-",
                              0),
                0u)
          << summary;
      d.Click(kCancel);
    });
    EXPECT_EQ(dialogResult_, DialogResult::Cancel);
    // The tabs are built from what the camera holds, before the functions are read.
    std::vector<int> slots;
    for (const sim::CallRecord& c : camera_.Calls()) slots.push_back(c.slot);
    const auto first = std::find(slots.begin(), slots.end(), CSU_SLOT_GET_WHITE_BALANCE_DATA);
    std::vector<int> expected(3, CSU_SLOT_GET_WHITE_BALANCE_DATA);
    expected.insert(expected.end(), 3, CSU_SLOT_GET_PARAMETER_SET);
    if (std::string(profile) == "alpha") {
      expected.push_back(CSU_SLOT_GET_PERSONAL_FUNCTIONS);
    } else {
      expected.push_back(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE);
      expected.push_back(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA);
    }
    EXPECT_EQ(std::vector<int>(first, slots.end()), expected) << profile;
    EXPECT_TRUE(Writes().empty());
  }
}

// The whole way from the detailed page: each model kind gets its own
// dialog, and a disconnect closes it and the main dialog.
TEST_F(PersonalDialogTest, TheDetailedPageOpensTheDialogOfTheCamerasKind) {
  for (const char* profile : {"alpha", "delta"}) {
    Load(profile);
    uint32_t result = 99;
    const bool ok = driver_.RunScenario(
        [&] { result = ShowCamSetUI(camera_.Handle(), camera_.Table(), camera_.NotifyCallback()); },
        [&](Driver& d) {
          ASSERT_NE(d.WaitForWindow("Camera Settings"), 0u);
          d.ChooseItem(kTabControl, 1);
          d.Click(1071);
          ASSERT_EQ(d.ActiveTitle(), kTitle) << profile;
          // Kind 4's frame has its OK button a unit further right.
          int okX = 0;
          d.OnUiThread([&] { okX = ui::FromHandle(d.ControlHandle(kOk))->Bounds().x; });
          EXPECT_EQ(okX, std::string(profile) == "delta" ? 201 : 200);
          d.ChooseItem(kTabControl, 8);
          EXPECT_NE(d.Text(kSummary).find("P.Fn-25-1"), std::string::npos);
          EXPECT_EQ(camera_.PostDisconnect(), 1);
          EXPECT_TRUE(d.WaitForWindowGone("Camera Settings"));
        });
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver_.Failures());
    EXPECT_EQ(result, CSU_RESULT_DONE);
  }
}

// P.Fn-05: a maximum aperture that is not above the minimum is refused and
// the previous pair comes back; a pair that was invalid from the start (as
// the camera may hold it) is replaced by the default pair, once. Only the
// low bytes hold the codes.
TEST_F(PersonalDialogTest, AnInvalidAperturePairIsRefusedWithItsMessage) {
  const std::string message =
      "PFn.5 maximum and minimum values are invalid.\r\nRestored previous settings.";
  for (const char* profile : {"alpha", "delta"}) {
    Load(profile);
    Run([&](Driver& d) {
      ASSERT_EQ(d.ActiveTitle(), kTitle);
      d.ChooseItem(kTabControl, 1);
      d.Click(kFn05);
      StepTo(d, kMaxAperture, 12);  // 5.6, above 1.0: kept
      EXPECT_EQ(d.ActiveTitle(), kTitle);
      StepTo(d, kMinAperture, 15);  // step by step up to 5.6 and 5.6
      ASSERT_EQ(d.ActiveTitle(), "Error");
      EXPECT_EQ(Acknowledge(d), message);
      EXPECT_EQ(d.Selection(kMaxAperture), 12);
      EXPECT_EQ(d.Selection(kMinAperture), 14) << "the previous minimum, 5.0, is back";
      EXPECT_EQ(d.ActiveTitle(), kTitle);
      d.Click(kOk);
    });
    EXPECT_EQ(dialogResult_, DialogResult::Ok);
    EXPECT_EQ(WrittenValue(5, 1), 48u) << profile;
    EXPECT_EQ(WrittenValue(5, 2), 45u) << profile;
  }

  struct Case {
    const char* profile;
    uint16_t maximum, minimum;
    bool refused;
    uint32_t writtenMaximum, writtenMinimum;
  };
  const Case cases[] = {
      {"alpha", 16, 0x0110, true, 112, 0x0108},  // 1.4 and 1.4: the default pair, high byte kept
      {"delta", 48, 48, true, 112, 8},
      {"alpha", 0x0070, 0x0108, false, 0x0070, 0x0108},  // 91 and 1.0 with a carried high byte
      {"delta", 0x0170, 0x0008, false, 0x0170, 0x0008},
  };
  for (const Case& c : cases) {
    Load(c.profile);
    SetCameraValue(5, 1, c.maximum);
    SetCameraValue(5, 2, c.minimum);
    Run([&](Driver& d) {
      if (c.refused) {
        ASSERT_EQ(d.ActiveTitle(), "Error") << c.profile;
        EXPECT_EQ(Acknowledge(d), message);
      }
      ASSERT_EQ(d.ActiveTitle(), kTitle) << "one message only";
      d.ChooseItem(kTabControl, 1);
      EXPECT_EQ(d.Selection(kMaxAperture), 43);  // 91
      EXPECT_EQ(d.Selection(kMinAperture), 0);   // 1.0
      EXPECT_FALSE(d.IsEnabled(kApply));
      d.Click(kOk);
    });
    EXPECT_EQ(WrittenValue(5, 1), c.writtenMaximum) << c.profile << " " << c.maximum;
    EXPECT_EQ(WrittenValue(5, 2), c.writtenMinimum) << c.profile << " " << c.maximum;
  }
}

TEST_F(PersonalDialogTest, ApplyFollowsEveryChangeAndOnlyWritingOrReadingDisablesIt) {
  for (const char* profile : {"alpha", "delta"}) {
    Load(profile);
    Run([&](Driver& d) {
      d.Click(kFn02);
      d.Click(kFn02);  // undone again
      EXPECT_TRUE(d.IsEnabled(kApply)) << profile;
      d.Click(kApply);
      EXPECT_FALSE(d.IsEnabled(kApply));
      EXPECT_EQ(d.FocusedId(), kHelp) << "the disabled button hands the focus on";
      EXPECT_EQ(Writes().size(), 1u);
      // "Load Settings" shows what the camera holds now.
      Change([&](CameraState& s) {
        if (s.kind == 4) {
          PersonalFunctionData data = PersonalFunctionData::MakeData(s.personalFunctionData);
          data.setState(2, FunctionState::Checked);
          s.personalFunctionData.assign(data.bytes().begin(), data.bytes().end());
        } else {
          s.personalFunctions[2 + 2 * 2] = s.personalFunctions[3 + 2 * 2] = 1;
        }
      });
      d.Click(kFn01);
      EXPECT_TRUE(d.IsEnabled(kApply));
      d.Click(kLoadSettings);
      EXPECT_EQ(d.Check(kFn01), ui::CheckState::Checked);
      EXPECT_EQ(d.Check(kFn02), ui::CheckState::Checked);
      EXPECT_FALSE(d.IsEnabled(kApply));
      d.ChooseItem(kTabControl, 8);
      EXPECT_EQ(d.Text(kSummary).rfind("Current settings: Applied to camera.", 0), 0u);
      d.Click(kCancel);
    });
    EXPECT_EQ(Writes().size(), 1u) << "Cancel writes nothing";
  }
}

TEST_F(PersonalDialogTest, ResetShowsTheDefaultsAndOnlyOkWritesThem) {
  for (const char* profile : {"alpha", "delta"}) {
    Load(profile);
    const CameraState before = camera_.State();
    Run([&](Driver& d) {
      d.Click(kReset);
      EXPECT_EQ(d.Check(kFn01), ui::CheckState::Unchecked);
      EXPECT_TRUE(d.IsEnabled(kApply));
      d.Click(kCancel);
    });
    EXPECT_TRUE(Writes().empty()) << profile;
    EXPECT_EQ(camera_.State().personalFunctions, before.personalFunctions);
    EXPECT_EQ(camera_.State().personalFunctionData, before.personalFunctionData);

    SetCameraValue(5, 1, 0x0130);  // 2.8 with a carried high byte
    SetCameraValue(20, 1, 5);
    PersonalFunctionData defaults =
        PersonalFunctionData::MakeData(camera_.State().personalFunctionData);
    defaults.ApplyDefaults();
    PersonalFunctionValues valueDefaults = CameraValues();
    ApplyDefaults(valueDefaults);
    Run([&](Driver& d) {
      d.Click(kReset);
      d.Click(kOk);
    });
    ASSERT_EQ(Writes().size(), 1u) << profile;
    if (std::string(profile) == "delta") {
      PersonalFunctionData expected =
          PersonalFunctionData::MakeData(camera_.State().personalFunctionData);
      EXPECT_EQ(Writes()[0],
                std::vector<uint8_t>(expected.bytes().begin(), expected.bytes().end()));
      EXPECT_TRUE(PersonalFunctionData::EqualData(expected, defaults));
    } else {
      EXPECT_EQ(CameraValues(), valueDefaults);
    }
    EXPECT_EQ(WrittenValue(5, 1), 0x0170u);
    EXPECT_EQ(WrittenValue(5, 2), 8u);
    EXPECT_EQ(WrittenValue(20, 1), std::string(profile) == "delta" ? 10u : 21u);
  }
}

TEST_F(PersonalDialogTest, EscapeOnAPageCancelsAndEnterDoesNothing) {
  Run([&](Driver& d) {
    d.Click(kFn02);
    d.Focus(kFn01);
    d.PressKey(Key::Enter);
    EXPECT_EQ(d.ActiveTitle(), kTitle);
    d.ChooseItem(kTabControl, 8);
    d.Focus(kSummary);
    d.PressKey(Key::Enter);
    EXPECT_EQ(d.ActiveTitle(), kTitle);
    d.PressKey(Key::Escape);
    EXPECT_EQ(d.ActiveTitle(), "Main");
  });
  EXPECT_EQ(dialogResult_, DialogResult::Cancel);
  EXPECT_TRUE(Writes().empty());
}

// Ctrl+Tab takes the focus along into the next page, so that nothing typed
// afterwards reaches a page no longer shown; a timer box left empty answers
// with its message before its page goes, as for a click on the tab.
TEST_F(PersonalDialogTest, CtrlTabTakesTheFocusIntoTheNextPageAfterCheckingTheBoxItLeaves) {
  const ui::Modifiers ctrl = ui::Modifiers::Control;
  Run([&](Driver& d) {
    const ui::CheckState fn02 = d.Check(kFn02);
    d.Focus(kFn02);
    d.PressKey(Key::Tab, ctrl);
    EXPECT_EQ(d.Selection(kTabControl), 1);
    EXPECT_TRUE(d.IsVisible(d.FocusedId()));
    d.PressKey(Key::Space);
    EXPECT_EQ(d.Check(kFn02), fn02) << "the hidden box stays as it was";

    d.ChooseItem(kTabControl, 5);
    if (!d.IsEnabled(kTimer6)) d.Click(kFn23);
    const std::string timer = d.Text(kTimer6);
    d.Focus(kTimer6);
    d.PressKey(Key::Tab, ctrl);
    EXPECT_EQ(d.Selection(kTabControl), 6);
    EXPECT_TRUE(d.IsVisible(d.FocusedId()));
    d.Type("777");
    EXPECT_EQ(d.Text(kTimer6), timer);

    d.PressKey(Key::Tab, ctrl | ui::Modifiers::Shift);
    Retype(d, kTimer6, "");
    d.PressKey(Key::Tab, ctrl);
    ASSERT_EQ(d.ActiveTitle(), "Camera settings dialog");
    EXPECT_EQ(d.Selection(kTabControl), 5) << "the message shows over the box's own page";
    EXPECT_EQ(Acknowledge(d), "Value is out of range.\r\nPlease set a value between 0 and 3600.");
    EXPECT_EQ(d.Selection(kTabControl), 5);
    EXPECT_EQ(d.FocusedId(), kTimer6);
    EXPECT_EQ(d.Text(kTimer6), timer);
    d.Click(kCancel);
  });
}

// Outside the pages Enter is the default button's: on the tab control it
// writes the camera and closes, as OK does.
TEST_F(PersonalDialogTest, EnterOnTheTabControlPressesOk) {
  for (const char* profile : {"alpha", "delta"}) {
    SCOPED_TRACE(profile);
    Load(profile);
    Run([&](Driver& d) {
      d.Click(kFn02);
      d.Focus(kTabControl);
      d.PressKey(Key::Enter);
      EXPECT_EQ(d.ActiveTitle(), "Main");
    });
    EXPECT_EQ(dialogResult_, DialogResult::Ok);
    EXPECT_EQ(Writes().size(), 1u);
  }
}

// The frame-limit box checks itself when the focus leaves it, except for the
// buttons that replace or drop its number. A press on one of those that
// slides off leaves a number out of range: leaving the drive tab, Apply and
// OK check it again.
TEST_F(PersonalDialogTest, AFrameLimitOutOfRangeKeepsTheDriveTabAndIsNeverWritten) {
  const std::string message = "Value is out of range.\r\nPlease set a value between 2 and 21.";
  Run([&](Driver& d) {
    d.ChooseItem(kTabControl, 4);
    d.Click(kFn20);
    Retype(d, kFrameLimit, "30");
    d.Focus(kCancel);  // pressed, then released elsewhere
    d.ChooseItem(kTabControl, 5);
    ASSERT_EQ(d.ActiveTitle(), "Camera settings dialog");
    EXPECT_EQ(Acknowledge(d), message);
    EXPECT_EQ(d.Selection(kTabControl), 4);
    EXPECT_EQ(d.Text(kFrameLimit), "21");

    Retype(d, kFrameLimit, "1");
    d.Focus(kLoadSettings);
    d.Click(kApply);
    ASSERT_EQ(d.ActiveTitle(), "Camera settings dialog");
    EXPECT_EQ(Acknowledge(d), message);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(d.Text(kFrameLimit), "21");
    d.Click(kOk);
    EXPECT_EQ(d.ActiveTitle(), "Main") << "the restored number passes";
  });
  EXPECT_EQ(dialogResult_, DialogResult::Ok);
  EXPECT_EQ(WrittenValue(20, 1), 21u);
}

// A change of tab by keyboard with the focus in the frame-limit box: the
// veto puts back the number the box held before the bad entry, not the one
// the focus brought back with it when the message closed.
TEST_F(PersonalDialogTest, AVetoedTabChangeRestoresTheNumberFromBeforeTheBadEntry) {
  Run([&](Driver& d) {
    d.ChooseItem(kTabControl, 4);
    d.Click(kFn20);
    Retype(d, kFrameLimit, "1");
    d.PressKey(Key::Tab, ui::Modifiers::Control);
    ASSERT_EQ(d.ActiveTitle(), "Camera settings dialog");
    Acknowledge(d);
    EXPECT_EQ(d.Selection(kTabControl), 4);
    EXPECT_EQ(d.Text(kFrameLimit), "21");
    d.Click(kOk);
    EXPECT_EQ(d.ActiveTitle(), "Main");
  });
  EXPECT_EQ(dialogResult_, DialogResult::Ok);
  EXPECT_EQ(WrittenValue(20, 1), 21u);
}

// A frame limit out of range that the camera holds (or a file brought) is
// replaced once by the default, with the message: the tab can be left and
// OK writes the default.
TEST_F(PersonalDialogTest, ACameraFrameLimitOutOfRangeGivesWayToTheDefaultOnce) {
  struct Case {
    const char* profile;
    const char* message;
    const char* restored;
  };
  const Case cases[] = {
      {"alpha", "Value is out of range.\r\nPlease set a value between 2 and 21.", "21"},
      {"delta", "Value is out of range.\r\nPlease set a value between 2 and 10.", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Load(c.profile);
    SetCameraValue(20, 1, 40);
    SetCameraState(20, FunctionState::Checked);
    Run([&](Driver& d) {
      d.ChooseItem(kTabControl, 4);
      ASSERT_EQ(d.Text(kFrameLimit), "40");
      d.Focus(kFrameLimit);
      d.ChooseItem(kTabControl, 5);
      ASSERT_EQ(d.ActiveTitle(), "Camera settings dialog");
      EXPECT_EQ(Acknowledge(d), c.message);
      EXPECT_EQ(d.Text(kFrameLimit), c.restored);
      d.ChooseItem(kTabControl, 5);
      EXPECT_EQ(d.ActiveTitle(), kTitle) << "no second message";
      EXPECT_EQ(d.Selection(kTabControl), 5);
      d.Click(kOk);
      EXPECT_EQ(d.ActiveTitle(), "Main");
    });
    EXPECT_EQ(dialogResult_, DialogResult::Ok);
    EXPECT_EQ(WrittenValue(20, 1), static_cast<uint32_t>(std::stoul(c.restored)));
  }
}

// The same for a timer the camera holds longer than 3600 seconds: its box
// gives way to the default once, and the focus may leave it then.
TEST_F(PersonalDialogTest, ACameraTimerOutOfRangeGivesWayToTheDefaultOnce) {
  SetCameraValue(23, 1, 4000 * 16);
  SetCameraState(23, FunctionState::Checked);
  Run([&](Driver& d) {
    d.ChooseItem(kTabControl, 5);
    ASSERT_EQ(d.Text(kTimer6), "4000");
    d.Focus(kTimer6);
    d.Focus(kTimer16);
    ASSERT_EQ(d.ActiveTitle(), "Camera settings dialog");
    EXPECT_EQ(Acknowledge(d), "Value is out of range.\r\nPlease set a value between 0 and 3600.");
    EXPECT_EQ(d.Text(kTimer6), "6");
    d.Focus(kTimer16);
    EXPECT_EQ(d.ActiveTitle(), kTitle) << "no second message";
    d.Click(kOk);
  });
  EXPECT_EQ(dialogResult_, DialogResult::Ok);
  EXPECT_EQ(WrittenValue(23, 1).value_or(0) & 0xFFFF, 6u * 16);
}

// Kind-4 data whose P.Fn-01 entry the index does not take (its two number
// fields differ): the function's box is disabled, it has no summary line,
// and the entry goes back to the camera byte for byte.
TEST_F(PersonalDialogTest, AFunctionMissingFromTheDataIsNeitherShownNorChanged) {
  Load("delta");
  Change([](CameraState& s) { s.personalFunctionData[2 + 4] = 99; });  // entry 1, second number
  const std::vector<uint8_t> original = camera_.State().personalFunctionData;
  Run([&](Driver& d) {
    EXPECT_FALSE(d.IsEnabled(kFn01));
    EXPECT_EQ(d.Check(kFn01), ui::CheckState::Unchecked);
    d.Click(kFn02);
    d.ChooseItem(kTabControl, 8);
    EXPECT_EQ(d.Text(kSummary).find("P.Fn-01"), std::string::npos);
    EXPECT_NE(d.Text(kSummary).find("P.Fn-02-1"), std::string::npos);
    d.Click(kOk);
  });
  PersonalFunctionData expected = PersonalFunctionData::MakeData(original);
  expected.setState(2, FunctionState::Checked);
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0], std::vector<uint8_t>(expected.bytes().begin(), expected.bytes().end()));
}

TEST_F(PersonalDialogTest, HelpShowsContextFourOnEveryTab) {
  Run([&](Driver& d) {
    for (int tab = 0; tab < 9; ++tab) {
      d.ChooseItem(kTabControl, tab);
      d.Click(kHelp);
    }
    d.Focus(kSummary);
    d.PressKey(Key::F1);
  });
  ASSERT_EQ(help_.requests.size(), 10u);
  for (const auto& r : help_.requests) EXPECT_EQ(r.context, 4u);
}

TEST_F(PersonalDialogTest, TheSummarySelectsAllOnCtrlAAndIsBlack) {
  Run([&](Driver& d) {
    d.ChooseItem(kTabControl, 8);
    d.Focus(kSummary);
    d.PressKey(Key::End);
    d.PressKey(ui::LetterKey('A'), ui::Modifiers::Control);
    d.OnUiThread([&] {
      auto* box = ui::FromHandleAs<ui::Edit>(d.ControlHandle(kSummary));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->Selection().start, 0u);
      EXPECT_EQ(box->Selection().end, box->Text().size());
      EXPECT_TRUE(box->IsReadOnly());
      const ui::ControlColors colors = box->QueryColors();
      EXPECT_TRUE(colors.textSet);
      EXPECT_EQ(colors.text, 0u);
    });
  });
}

// The camera fails: every dialog closes after "Communication error occurred.".
TEST_F(PersonalDialogTest, ACameraFailureClosesEveryDialogWithItsMessage) {
  struct Case {
    const char* profile;
    int slot;
    int button;  // 0: the failure comes while the dialog opens
  };
  const Case cases[] = {
      {"alpha", CSU_SLOT_GET_WHITE_BALANCE_DATA, 0},
      {"delta", CSU_SLOT_GET_PARAMETER_SET, 0},
      {"alpha", CSU_SLOT_GET_PERSONAL_FUNCTIONS, 0},
      {"delta", CSU_SLOT_GET_PERSONAL_FUNCTION_DATA, 0},
      {"alpha", CSU_SLOT_GET_PERSONAL_FUNCTIONS, kLoadSettings},
      {"alpha", CSU_SLOT_SET_PERSONAL_FUNCTIONS, kApply},
      {"alpha", CSU_SLOT_SET_PERSONAL_FUNCTIONS, kOk},
      {"delta", CSU_SLOT_SET_PERSONAL_FUNCTION_DATA, kOk},
  };
  for (const Case& c : cases) {
    Load(c.profile);
    if (c.button == 0) camera_.FailSlot(c.slot);
    Run([&](Driver& d) {
      if (c.button != 0) {
        ASSERT_EQ(d.ActiveTitle(), kTitle);
        camera_.FailSlot(c.slot);
        d.Click(kFn02);  // something to apply
        d.Click(c.button);
      }
      ASSERT_EQ(d.ActiveTitle(), "Error") << c.slot;
      EXPECT_EQ(Acknowledge(d), "Communication error occurred.");
      EXPECT_TRUE(d.WaitForWindowGone("Main"));
    });
    EXPECT_EQ(dialogResult_, DialogResult::EndedByMessage) << c.slot;
  }
}

TEST_F(PersonalDialogTest, TheConnectionsEndClosesTheDialogAndItsFileDialog) {
  for (bool fileDialog : {false, true}) {
    Run([&](Driver& d) {
      if (fileDialog) {
        d.ChooseItem(kTabControl, 8);
        d.Click(kOpen);
        ASSERT_EQ(d.ActiveTitle(), "Open");
      }
      EXPECT_EQ(camera_.PostDisconnect(), 1);
      EXPECT_TRUE(d.WaitForWindowGone("Main"));
    });
    EXPECT_EQ(dialogResult_, DialogResult::EndedByMessage);
    EXPECT_TRUE(Writes().empty());
  }
}

}  // namespace
}  // namespace csu::testing
