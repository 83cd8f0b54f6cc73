// The main dialogs as a whole: model kinds, camera events, the memory-card
// display, help, the detailed page and failures while the dialogs open.
#include "MainDialogFixture.h"
#include "resources/icons/IconResources.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Faults.h"

namespace csu::testing {
namespace {

using ui::Key;

// Each profile is loaded fresh and given the same firmware text, time and body ID flag, so the
// differences between cases come from the profile and its ID. The tabbed kinds, alpha and delta,
// have the tab control and the help button. Beta alone shows the parameters button.
TEST_F(MainDialogTest, EveryModelKindGetsItsDialogAndIdentity) {
  struct Case {
    const char* profile;
    bool tabs;
    bool parameters;
    uint32_t bodyId;
    const char* bodyText;
    const char* firmware;
  };
  // The body ID text depends on the model kind. For beta, 0x00120034 splits into the high half in
  // hex, 0012, and the low half 0x34 in decimal, padded to five digits, 00052, which gives
  // 001200052. For gamma, 42 is padded to ten decimal digits. The tabbed kinds show the firmware
  // without its fourth number.
  const Case cases[] = {
      {"alpha", true, false, 318422, "318422", "1.0.6"},
      {"delta", true, false, 0xFFF00001, "000001", "1.0.6"},
      {"beta", false, true, 0x00120034, "001200052", "1.0.6.0"},
      {"gamma", false, false, 42, "0000000042", "1.0.6.0"},
      {"other", false, false, 0xABCD0001, "ABCD00001", "1.0.6.0"},
  };
  for (const Case& c : cases) {
    Load(c.profile);
    Change([&](CameraState& s) {
      s.flags |= 0x400000;
      s.bodyId = c.bodyId;
      s.firmwareVersion = "Firmware Version 1.0.6.0";
      s.cameraTime = 1778754045;
    });
    const std::string model = camera_.State().modelName;
    // Taken after loading and before the dialog opens, so the check below counts what this one run
    // adds, whatever earlier cases registered.
    const size_t registered = camera_.NotifyWindows().size();
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      EXPECT_EQ(d.Exists(kTabControl), c.tabs) << c.profile;
      EXPECT_EQ(d.Exists(kHelp), c.tabs) << c.profile;
      EXPECT_EQ(d.IsVisible(kParameters), c.parameters) << c.profile;
      EXPECT_EQ(d.IsVisible(kParametersLine), c.parameters) << c.profile;
      EXPECT_EQ(d.IsEnabled(kParameters), c.parameters) << c.profile;
      EXPECT_EQ(d.Text(kModelName), model);
      EXPECT_EQ(d.Text(kBodyId), c.bodyText) << c.profile;
      EXPECT_TRUE(d.IsEnabled(kBodyIdLabel));
      EXPECT_EQ(d.Text(kFirmware), c.firmware) << c.profile;
      EXPECT_FALSE(d.IsEnabled(kApply));
      d.PressKey(Key::Escape);
    });
    EXPECT_EQ(result_, 0u);
    EXPECT_EQ(camera_.NotifyWindows().size(), registered + 1)
        << "the main dialog registers itself once";
  }
  // No profile is loaded here, so the camera is still the last case with its body ID in place.
  // Clearing the flag alone must empty the text and grey its label.
  Change([](CameraState& s) { s.flags &= ~0x400000u; });
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(d.Text(kBodyId), "");
    EXPECT_FALSE(d.IsEnabled(kBodyIdLabel));
    d.PressKey(Key::Escape);
  });
}

// Checks which events make the dialog read the battery state again: level 4 does, level 6 does
// not, and an event without the battery bit is ignored whatever its level.
TEST_F(MainDialogTest, BatteryNotificationsByLevel) {
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    const uint32_t notify = Messages().cameraNotification;  // registered by ShowCamSetUI
    // Opening the dialog may already have read the state, so the later counts are compared with
    // this starting value. The wait after each post gives the dialog its turn before the count is
    // taken.
    const size_t reads = PropertyReads(CSU_PROPERTY_BATTERY_STATE);
    EXPECT_EQ(PostToNotifyWindow(notify, 4, 0x20001), 1);
    d.WaitForWindow(kTitle);
    EXPECT_EQ(PropertyReads(CSU_PROPERTY_BATTERY_STATE), reads + 1);
    PostToNotifyWindow(notify, 6, 0x20001);
    d.WaitForWindow(kTitle);
    EXPECT_EQ(PropertyReads(CSU_PROPERTY_BATTERY_STATE), reads + 1);
    PostToNotifyWindow(notify, 5, 0x10001);  // no battery bit: ignored
    d.WaitForWindow(kTitle);
    EXPECT_EQ(d.ActiveTitle(), kTitle);
    // The same level 5 as before, now with the battery bit 0x20000. The script presses no Escape
    // after it: this event is what ends the dialog, with the normal result.
    PostToNotifyWindow(notify, 5, 0x20001);
  });
  EXPECT_EQ(result_, 0u);
}

// The battery icon as painted follows the camera: mains power at the start,
// a full battery reported while a dialog above the main dialog is open (which
// passes every battery event on), half through the main dialog's own event.
// Level 6 to the main dialog itself asks for no new reading.
TEST_F(MainDialogTest, TheBatteryIconFollowsTheBatteryEvents) {
  Change([](CameraState& s) {
    s.batteryState = 0x10000000;
    // Format must be enabled for the click below: that takes this flag and a card whose size is
    // not zero. With a single card the click leads straight to the confirmation, without the slot
    // choice that two cards bring.
    s.flags |= 0x40000;
    s.volumes = {{1, 0, 2048, 1024, "CF"}};
  });
  // The pictures to compare with are loaded at the display's own scale, because the match is made
  // against the control's painted image.
  const int scale = ui::DisplayScale();
  const auto mains = LoadIconBitmap(icon::kMainsPlug, scale);
  const auto full = LoadIconBitmap(icon::kBatteryFull, scale);
  const auto half = LoadIconBitmap(icon::kBatteryHalf, scale);
  ASSERT_TRUE(mains && full && half);
  // Compares the painted control and not a stored state, so a battery reading that never led to a
  // repaint would fail here.
  auto shows = [&](Driver& d, const ui::Bitmap& picture) {
    return ui::testing::ShowsPicture(d.ControlImage(kBatteryIcon), picture);
  };
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_TRUE(shows(d, *mains));
    EXPECT_FALSE(shows(d, *full));
    camera_.PostBatteryChange(6);
    d.WaitForWindow(kTitle);
    EXPECT_TRUE(shows(d, *mains)) << "level 6 alone reads nothing";
    d.Click(kFormat);
    ASSERT_NE(d.WaitForWindow("Confirm"), 0u);
    // The same level 6 that changed nothing a moment ago now brings a new reading, because the
    // open confirmation hands on the event that the main dialog itself would not act on.
    camera_.PostBatteryChange(6);
    d.WaitForWindow("Confirm");
    EXPECT_TRUE(shows(d, *full));
    // Escape leaves the confirmation without formatting, so that the next event goes to the main
    // dialog itself.
    d.PressKey(Key::Escape);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    camera_.PostBatteryChange(4);
    d.WaitForWindow(kTitle);
    EXPECT_TRUE(shows(d, *half));
    EXPECT_FALSE(shows(d, *full));
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result_, 0u);
}

// The bad state is set once the dialog is open, so opening succeeds. Changing the camera is not
// noticed by itself; the level 4 event causes the reading that meets the state 3. The script
// answers no error box and presses no key, so the dialog has to close by itself.
TEST_F(MainDialogTest, ABatteryThatReadsBadlyClosesWithoutAMessage) {
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    Change([](CameraState& s) { s.batteryState = 3; });
    PostToNotifyWindow(Messages().cameraNotification, 4, 0x20001);
  });
  EXPECT_EQ(result_, 0u);
}

TEST_F(MainDialogTest, BatteryStatesWithUnknownBitsShowTheirIcon) {
  // Bit 28 stands for mains power and wins over the level: 0x1FFFFFF3 ends in 3, which is a bad
  // state without mains, yet the dialog opens. 0x0ABCDE06 has bit 28 clear, so its low digit 6
  // counts and the bits between are ignored.
  for (uint32_t state : {0x10000000u, 0x1FFFFFF3u, 0x0ABCDE06u, 0x00000004u}) {
    Change([&](CameraState& s) { s.batteryState = state; });
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u) << std::hex << state;
      d.PressKey(Key::Escape);
    });
    EXPECT_EQ(result_, 0u);
  }
  // Level 5 without mains power is a fault: the interface closes at once.
  Change([](CameraState& s) { s.batteryState = 0x05; });
  // The script is empty because there is no dialog to wait for; waiting for the title would fail.
  Run([](Driver&) {});
  EXPECT_EQ(result_, 0u);
}

TEST_F(MainDialogTest, ADisconnectClosesEveryDialog) {
  // One tabbed and one single-page profile, since the two kinds use different main dialogs.
  for (const char* profile : {"alpha", "beta"}) {
    Load(profile);
    Change([](CameraState& s) {
      s.flags |= 0x40000;
      // Two cards with a size make Format ask for the slot first, which gives the disconnect a
      // second open dialog to close.
      s.volumes = {{1, 0, 1000, 500, "CF1"}, {2, 0, 1000, 500, "CF2"}};
    });
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      EXPECT_TRUE(d.IsEnabled(kFormat));
      d.Click(kFormat);
      ASSERT_NE(d.WaitForWindow("Select Slot"), 0u) << d.ActiveTitle();
      EXPECT_EQ(camera_.PostDisconnect(), 1);
    });
    EXPECT_EQ(result_, 0u) << profile;
    // The slot choice closed by the disconnect must not pass for a choice made by the user: no
    // format call may reach the camera.
    EXPECT_TRUE(camera_.CallsOf(CSU_SLOT_FORMAT_VOLUME).empty());
  }
}

// The card display is filled from the volume list on opening and again on each format refresh
// message. Changing the camera's volumes has no effect on the screen until that message arrives,
// so each step changes the list first and posts afterwards.
TEST_F(MainDialogTest, FormatRefreshReadsTheCardsAgainAndAFailureCloses) {
  Load("beta");
  Change([](CameraState& s) { s.volumes = {{1, 0, 2048, 1024, "CF"}}; });
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    // In a volume the third value is the total and the fourth the free space. 1024 bytes free is
    // shown as a plain 1, because sizes below a megabyte have no decimals.
    EXPECT_EQ(d.Text(kSlot1Free), "1");
    Change([](CameraState& s) { s.volumes = {{1, 0, 2048, 2048, "CF"}, {2, 0, 0, 0, "SD"}}; });
    PostToNotifyWindow(Messages().formatRefresh);
    d.WaitForWindow(kTitle);
    EXPECT_EQ(d.Text(kSlot1Free), "2");
    // The list now has two volumes, which brings up the second column. A total of zero marks its
    // slot as empty.
    EXPECT_TRUE(d.IsVisible(kSlot2Heading));
    EXPECT_EQ(d.Text(kSlot2State), "Not Installed");
    // A card taken out: its column keeps no sizes.
    Change([](CameraState& s) { s.volumes = {{1, 0, 0, 0, "CF"}, {2, 0, 4096, 1024, "SD"}}; });
    PostToNotifyWindow(Messages().formatRefresh);
    d.WaitForWindow(kTitle);
    EXPECT_EQ(d.Text(kSlot1State), "Not Installed");
    for (int id : {kSlot1Free, kSlot1FreeUnit, kSlot1Total, kSlot1TotalUnit}) {
      EXPECT_FALSE(d.IsVisible(id)) << id;
    }
    EXPECT_TRUE(d.IsVisible(kSlot2Free));
    EXPECT_EQ(d.Text(kSlot2Total), "4");
    // The fault is set after the good refreshes, so it is the next reading of the list that fails.
    // The dialog reports it and then closes, which is why no Escape follows the Enter.
    camera_.FailSlot(CSU_SLOT_GET_VOLUME_LIST);
    PostToNotifyWindow(Messages().formatRefresh);
    ASSERT_NE(d.WaitForWindow("Error"), 0u);
    EXPECT_EQ(d.Text(kBoxText), "Communication error occurred.");
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result_, 0u);
}

// Checks the unit limits and the rounding of card sizes. Values are cut off and not rounded up:
// 1048575 bytes are just under 1024 KB and show as 1023, and 0xFFFFFFFF bytes are just under 4 GB
// and show as 3.99. From one megabyte up there are two decimals.
TEST_F(MainDialogTest, CardSizesInBytesAndKilobytes) {
  struct Case {
    bool kilobytes;
    uint32_t size;
    const char* value;
    const char* unit;
  };
  // The kilobyte case tells the two countings apart: 31 * 1024 kilobytes are 31.00 MB, while the
  // same number read as bytes would be 31 KB.
  const Case cases[] = {
      {false, 1048575, "1023", "KB"},   {false, 1048576, "1.00", "MB"},
      {false, 1572864, "1.50", "MB"},   {false, 1073741824, "1.00", "GB"},
      {true, 31 * 1024, "31.00", "MB"}, {false, 0xFFFFFFFF, "3.99", "GB"},
  };
  for (const Case& c : cases) {
    Change([&](CameraState& s) {
      // Word 8 bit 29 counts the sizes in kilobytes (with bit 31 in words 8 and 42).
      s.extendedInfo.assign(43, 0);
      s.extendedInfo[8] = c.kilobytes ? 0xA0000000u : 0x80000000u;
      s.extendedInfo[42] = 0x80000000u;
      s.flags |= 0x80000000u;
      // Total and free get the same size, so one expected text serves both. The second slot stays
      // empty to show that its column is not filled from the first.
      s.volumes = {{1, 0, c.size, c.size, "CF1"}, {2, 0, 0, 0, "CF2"}};
    });
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      EXPECT_EQ(d.Text(kSlot1State), "Installed");
      EXPECT_EQ(d.Text(kSlot1Free), c.value) << c.size;
      EXPECT_EQ(d.Text(kSlot1FreeUnit), c.unit) << c.size;
      EXPECT_EQ(d.Text(kSlot1Total), c.value) << c.size;
      EXPECT_EQ(d.Text(kSlot1TotalUnit), c.unit) << c.size;
      EXPECT_EQ(d.Text(kSlot2State), "Not Installed");
      EXPECT_FALSE(d.IsVisible(kSlot2Free));
      d.PressKey(Key::Escape);
    });
  }
}

TEST_F(MainDialogTest, FormatNeedsFlagBit18AndACard) {
  struct Case {
    uint32_t flags;
    std::vector<sim::Volume> volumes;
    bool enabled;
    bool headings;
  };
  // One card with a size is enough for Format, in either slot, as the last case shows. The
  // headings depend on the number of volumes listed and not on whether cards are in them: two
  // empty slots still have headings, one filled slot has none.
  const Case cases[] = {
      {0x40000, {{1, 0, 100, 50, "CF"}}, true, false},
      {0x0, {{1, 0, 100, 50, "CF"}}, false, false},
      {0x40000, {{1, 0, 0, 0, "CF1"}, {2, 0, 0, 0, "CF2"}}, false, true},
      {0x40000, {}, false, false},
      {0x40000, {{1, 0, 0, 0, "CF1"}, {2, 0, 100, 50, "CF2"}}, true, true},
  };
  for (const Case& c : cases) {
    Load("gamma");
    Change([&](CameraState& s) {
      // The flags are replaced and not added to, so the case with 0x0 really lacks bit 18 whatever
      // the profile sets.
      s.flags = c.flags;
      s.volumes = c.volumes;
    });
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      EXPECT_EQ(d.IsEnabled(kFormat), c.enabled) << c.volumes.size();
      EXPECT_EQ(d.IsVisible(kSlot1Heading), c.headings);
      // A listed slot shows its state even when it is empty; with an empty list there is no slot
      // to describe.
      EXPECT_EQ(d.IsVisible(kSlot1State), !c.volumes.empty());
      d.PressKey(Key::Escape);
    });
  }
}

// The display has two columns, so the third and fourth volumes must not be written anywhere. The
// empty names must not make a slot count as empty either: slot 1 is installed because of its size
// of 100.
TEST_F(MainDialogTest, VolumeListsBeyondTwoVolumesOrWithEmptyNamesStayInBounds) {
  Change([](CameraState& s) {
    s.flags = 0x40000;
    s.volumes = {{1, 0, 100, 50, ""}, {2, 0, 0, 0, ""}, {3, 0, 100, 50, "CF3"}, {4, 0, 9, 9, "X"}};
  });
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(d.Text(kSlot1State), "Installed");
    EXPECT_EQ(d.Text(kSlot2State), "Not Installed");
    EXPECT_TRUE(d.IsEnabled(kFormat));
    d.PressKey(Key::Escape);
  });
  // A list that runs past its data is a communication failure.
  Change([](CameraState& s) { s.rawVolumeList = {5, 0, 0, 0, 1, 0, 0}; });
  // The list is read while the dialog opens, so the error box is the first window the script can
  // wait for.
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow("Error"), 0u);
    EXPECT_EQ(d.Text(kBoxText), "Communication error occurred.");
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result_, 0u);
}

TEST_F(MainDialogTest, CameraTextsAreShownWithinTheirBuffers) {
  Change([](CameraState& s) {
    s.modelName = "Tervo Alpha";
    // The shown version starts at the first digit of the camera's text. This text has none and
    // fills its 32 characters without an end mark, so the field must stay empty and nothing beyond
    // the text may be read.
    s.firmwareVersion = std::string(32, 'x');  // no digit and no NUL
    s.ownerName = std::string(511, 'o');
  });
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(d.Text(kFirmware), "");
    EXPECT_EQ(d.Text(kOwnerName), std::string(511, 'o'));
    d.Click(kOk);
  });
  // OK writes the owner name once although nobody edited it. At 511 characters, the longest the
  // field is expected to hold, it must come back to the camera complete.
  ASSERT_EQ(Writes(CSU_PROPERTY_OWNER_NAME).size(), 1u);
  EXPECT_EQ(Writes(CSU_PROPERTY_OWNER_NAME)[0], std::string(511, 'o'));

  Change([](CameraState& s) {
    s.modelName = std::string(64, 'M');
    s.ownerName = std::string(600, 'p');
  });
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(d.Text(kModelName), std::string(64, 'M'));
    // The 600 characters from the camera are more than the field holds, so the text has to be cut
    // to 511 or fewer.
    EXPECT_LE(d.Text(kOwnerName).size(), 511u);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result_, 0u);
}

// The topic follows the selected tab and not the way help is asked for. On each tab the button and
// F1 are both tried, the first time with the focus in an edit field, which gives topic 2 twice and
// then topic 3 twice.
TEST_F(MainDialogTest, HelpShowsTheTopicOfTheSelectedTab) {
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Click(kHelp);
    d.Focus(kOwnerName);
    d.PressKey(Key::F1);
    d.ChooseItem(kTabControl, 1);
    d.Click(kHelp);
    d.PressKey(Key::F1);
    d.PressKey(Key::Escape);
  });
  std::vector<uint32_t> contexts;
  for (const auto& r : help_.requests) contexts.push_back(r.context);
  EXPECT_EQ(contexts, (std::vector<uint32_t>{2, 2, 3, 3}));
  // Stops the test before the first request is looked at, as indexing an empty list would be
  // undefined.
  ASSERT_FALSE(help_.requests.empty());
  EXPECT_NE(help_.requests[0].document.find("CAMSETUI.chm"), std::string::npos);
}

TEST_F(MainDialogTest, DetailedPageLaunchersAndTheirFlag) {
  // The two values differ in bit 23, 0x800000, alone, so the change in the personal functions
  // button can come from nothing else. The other two launchers stay enabled in both runs.
  for (uint32_t flags : {0x80C40000u, 0x80440000u}) {
    Change([&](CameraState& s) { s.flags = flags; });
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      d.ChooseItem(kTabControl, 1);
      EXPECT_EQ(d.IsEnabled(kPersonalFunctions), (flags & 0x800000) != 0);
      EXPECT_TRUE(d.IsEnabled(kParameterSets));
      EXPECT_TRUE(d.IsEnabled(kPersonalWhiteBalance));
      EXPECT_FALSE(d.IsVisible(kIptc));
      EXPECT_FALSE(d.IsVisible(kCustomFunctions));
      // The parameters launcher opens its dialog; Escape closes it again.
      d.Click(kParameterSets);
      EXPECT_EQ(d.ActiveTitle(), "Parameters Settings");
      d.PressKey(ui::Key::Escape);
      EXPECT_EQ(d.ActiveTitle(), kTitle);
      d.Click(kCancel);
    });
    EXPECT_EQ(result_, 0u);
  }
}

TEST_F(MainDialogTest, FailuresWhileOpeningAreReported) {
  struct Case {
    const char* what;
    ui::Fault fault;
    int skip;
    const char* message;
  };
  // The skip value is the number of successful calls before the one that fails. With 6, the main
  // window and its five controls are created and the seventh window, the basic page, fails; with
  // 2, the third icon load does.
  const Case cases[] = {
      // The main dialog's window and its five controls come first, then the basic page.
      {"main dialog window", ui::Fault::WindowCreation, 0, "Internal error occurred."},
      {"basic page window", ui::Fault::WindowCreation, 6, "Internal error occurred."},
      {"detailed page icon", ui::Fault::IconLoad, 2, "Internal error occurred."},
      {"clock timer", ui::Fault::TimerCreation, 0, "Internal error occurred."},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so the fault is gone before the next case sets its own.
    ui::ScopedFault fault(c.fault, c.skip);
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow("Error"), 0u) << c.what;
      EXPECT_EQ(d.Text(kBoxText), c.message) << c.what;
      d.PressKey(Key::Enter);
    });
    EXPECT_EQ(result_, 0u) << c.what;
  }
  // Here the camera fails instead of the user interface, so the message changes from an internal
  // to a communication error.
  camera_.FailProperty(CSU_PROPERTY_CAMERA_FLAGS);
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow("Error"), 0u);
    EXPECT_EQ(d.Text(kBoxText), "Communication error occurred.");
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result_, 0u);
}

TEST_F(MainDialogTest, AFailedApplyKeepsTheDialogUntilTheReportEndsIt) {
  Load("other");
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    Retype(d, kOwnerName, "Failing");
    // Set after the dialog is open, because a failing property also fails when it is read, and
    // opening reads the owner name. This way the write made by Apply is what fails.
    camera_.FailProperty(CSU_PROPERTY_OWNER_NAME);
    d.Click(kApply);
    ASSERT_NE(d.WaitForWindow("Error"), 0u);
    EXPECT_EQ(d.Text(kBoxText), "Communication error occurred.");
    // Enter closes the report, and the main dialog ends with it: no further key is pressed.
    d.PressKey(Key::Enter);
  });
  EXPECT_EQ(result_, 0u);
}

}  // namespace
}  // namespace csu::testing
