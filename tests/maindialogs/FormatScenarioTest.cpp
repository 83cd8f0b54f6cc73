// Formatting a memory card: slot choice, confirmation, the worker and its
// one-second polling, and formats that fail or never end. These cases run a
// worker thread next to the user-interface thread.
#include "MainDialogFixture.h"
#include "ui/core/Faults.h"

namespace csu::testing {
namespace {

using ui::Key;

constexpr const char* kOneCardConfirmation =
    "Warning: This will format the Memory card inserted in the camera.\r\nFormatting erases all "
    "existing data on the Memory card.\r\nClick [OK] to start formatting the Memory card or press "
    "[Cancel] to exit.";

class FormatTest : public MainDialogTest {
 protected:
  void Cards(std::vector<sim::Volume> volumes) {
    Change([&](CameraState& s) {
      s.flags |= 0x40000;
      s.volumes = std::move(volumes);
    });
  }
  std::vector<std::string> Formatted() const {
    std::vector<std::string> names;
    for (const sim::CallRecord& c : camera_.CallsOf(CSU_SLOT_FORMAT_VOLUME)) {
      names.emplace_back(c.in.begin(), c.in.end());
    }
    return names;
  }
  // From the main dialog through the confirmation (one card, OK) to the
  // progress dialog; false when one of them does not show.
  static bool StartFormat(Driver& d) {
    if (d.WaitForWindow(kTitle) == 0) return false;
    d.Click(kFormat);
    d.WaitForWindow("Confirm");
    d.Click(1);
    return d.WaitForWindow("Formatting") != 0;
  }
  // Waits (in real time) until the worker has made its host call and returned.
  static void WaitForWorker() {
    for (int i = 0; i < 2000 && FormatJob::WorkersInFlight() != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(FormatTest, OneCardNeedsNoSlotChoice) {
  Cards({{1, 0, 2048, 1024, "CF"}});
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Click(kFormat);
    ASSERT_NE(d.WaitForWindow("Confirm"), 0u);
    EXPECT_EQ(d.Text(kBoxText), kOneCardConfirmation);
    EXPECT_EQ(d.FocusedId(), 2) << "Cancel is the default";
    d.Click(1);
    ASSERT_NE(d.WaitForWindow("Formatting"), 0u);
    EXPECT_FALSE(d.IsEnabled(kFormatOk));
    WaitForWorker();
    d.AdvanceClock(std::chrono::seconds(1));
    EXPECT_EQ(d.ActiveTitle(), "Format complete.");
    EXPECT_EQ(d.Text(kFormatText), "Finished formatting Memory card.");
    EXPECT_TRUE(d.IsEnabled(kFormatOk));
    EXPECT_EQ(d.FocusedId(), kFormatOk);
    d.Click(kFormatOk);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(d.Text(kSlot1Free), "2.00") << "the cards are read again (kilobytes: 2 MB free)";
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(Formatted(), (std::vector<std::string>{"CF"}));
}

TEST_F(FormatTest, CancelledConfirmationFormatsNothing) {
  Cards({{1, 0, 2048, 1024, "CF"}});
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Click(kFormat);
    ASSERT_NE(d.WaitForWindow("Confirm"), 0u);
    d.PressKey(Key::Enter);  // Cancel has the focus
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.PressKey(Key::Escape);
  });
  EXPECT_TRUE(Formatted().empty());
}

TEST_F(FormatTest, TwoSlotsWithACardOnlyInTheSecond) {
  Load("beta");
  Cards({{1, 0, 0, 0, "CF"}, {2, 0, 4096, 0, "SD"}});
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Click(kFormat);
    ASSERT_NE(d.WaitForWindow("Select Slot"), 0u);
    EXPECT_FALSE(d.IsEnabled(kSlotRadio1));
    EXPECT_TRUE(d.IsEnabled(kSlotRadio2));
    EXPECT_EQ(d.Check(kSlotRadio2), ui::CheckState::Checked);
    EXPECT_EQ(d.Check(kSlotRadio1), ui::CheckState::Unchecked);
    d.Click(1);
    ASSERT_NE(d.WaitForWindow("Confirm"), 0u);
    EXPECT_EQ(d.Text(kBoxText),
              "Warning: This will format the Memory card inserted in camera slot SD.\r\nFormatting "
              "erases all existing data on the Memory card.\r\nClick [OK] to start formatting the "
              "Memory card in camera slot SD or press [Cancel] to exit.");
    d.Click(1);
    ASSERT_NE(d.WaitForWindow("Formatting"), 0u);
    WaitForWorker();
    d.AdvanceClock(std::chrono::seconds(1));
    d.Click(kFormatOk);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(d.Text(kSlot2Free), "4");
    // Cancel in the slot choice stops there.
    d.Click(kFormat);
    ASSERT_NE(d.WaitForWindow("Select Slot"), 0u);
    d.Click(2);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(Formatted(), (std::vector<std::string>{"SD"}));
}

TEST_F(FormatTest, AFailedFormatShowsTheFailureAndRefreshesTheCards) {
  Cards({{1, 0, 2048, 1024, "CF"}});
  camera_.FailSlot(CSU_SLOT_FORMAT_VOLUME);
  Run([&](Driver& d) {
    ASSERT_TRUE(StartFormat(d));
    WaitForWorker();
    const size_t flagReads = PropertyReads(CSU_PROPERTY_CAMERA_FLAGS);
    d.AdvanceClock(std::chrono::seconds(1));
    EXPECT_EQ(d.ActiveTitle(), "Formatting failed");
    EXPECT_EQ(d.Text(kFormatText), "Unable to format Memory card.");
    d.Click(kFormatOk);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(PropertyReads(CSU_PROPERTY_CAMERA_FLAGS), flagReads + 1);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result_, 0u);
}

TEST_F(FormatTest, AProgressTimerThatCannotStartIsAnInternalError) {
  Cards({{1, 0, 2048, 1024, "CF"}});
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Click(kFormat);
    d.WaitForWindow("Confirm");
    ui::InjectFault(ui::Fault::TimerCreation);
    d.Click(1);
    ASSERT_NE(d.WaitForWindow("Error"), 0u);
    EXPECT_EQ(d.Text(kBoxText), "Internal error occurred.");
    d.PressKey(Key::Enter);
  });
  ui::ClearFaults();
  EXPECT_EQ(result_, 0u);
  EXPECT_TRUE(Formatted().empty());
}

// A slot choice or progress dialog whose window the display refuses is an
// internal failure that closes every dialog; nothing is formatted.
TEST_F(FormatTest, ADialogWhoseWindowCannotBeCreatedIsAnInternalError) {
  struct Case {
    const char* what;
    std::vector<sim::Volume> cards;
    const char* refusedAfter;  // the window on screen when the next one is refused
  };
  const Case cases[] = {
      {"select slot", {{1, 0, 2048, 1024, "CF"}, {2, 0, 4096, 0, "SD"}}, kTitle},
      {"progress", {{1, 0, 2048, 1024, "CF"}}, "Confirm"},
  };
  for (const Case& c : cases) {
    Cards(c.cards);
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u) << c.what;
      if (std::string(c.refusedAfter) == kTitle) ui::InjectFault(ui::Fault::WindowCreation);
      d.Click(kFormat);
      if (std::string(c.refusedAfter) == "Confirm") {
        ASSERT_NE(d.WaitForWindow("Confirm"), 0u) << c.what;
        ui::InjectFault(ui::Fault::WindowCreation);
        d.Click(1);
      }
      ASSERT_NE(d.WaitForWindow("Error"), 0u) << c.what;
      EXPECT_EQ(d.Text(kBoxText), "Internal error occurred.") << c.what;
      d.PressKey(Key::Enter);
    });
    ui::ClearFaults();
    EXPECT_EQ(result_, 0u) << c.what;
    EXPECT_TRUE(Formatted().empty()) << c.what;
  }
}

// The host's format never returns: after the 61st tick the dialog gives up
// and OK closes it with result 2. While the worker still sits in the host
// call, every camera call would wait for it: the cards and the battery keep
// their display and nothing asks the camera; once the call returns, the
// cards and the battery change that came meanwhile are read.
TEST_F(FormatTest, AFormatThatNeverReturnsFailsAfterSixtyOneTicks) {
  Cards({{1, 0, 2048, 1024, "CF"}});
  camera_.SetFormatHangs(true);
  Run([&](Driver& d) {
    ASSERT_TRUE(StartFormat(d));
    for (int i = 0; i < 200 && !camera_.FormatInProgress(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    d.AdvanceClock(std::chrono::seconds(60));
    EXPECT_EQ(d.ActiveTitle(), "Formatting");
    EXPECT_FALSE(d.IsEnabled(kFormatOk));
    d.AdvanceClock(std::chrono::seconds(1));
    EXPECT_EQ(d.ActiveTitle(), "Formatting failed");
    EXPECT_EQ(d.Text(kFormatText), "Unable to format Memory card.");
    EXPECT_TRUE(d.IsEnabled(kFormatOk));

    const size_t calls = camera_.CallCount();
    const size_t batteryReads = PropertyReads(CSU_PROPERTY_BATTERY_STATE);
    camera_.PostBatteryChange(4);  // reaches the main dialog through the progress dialog
    d.Click(kFormatOk);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    camera_.PostBatteryChange(4);  // and straight to the main dialog
    d.WaitForWindow(kTitle);
    EXPECT_EQ(d.ActiveTitle(), kTitle) << "no error while the call hangs";
    EXPECT_EQ(camera_.CallCount(), calls) << "no camera call that would wait for it";
    EXPECT_EQ(d.Text(kSlot1Free), "1.00") << "the last card display stays";
    EXPECT_FALSE(d.IsEnabled(kFormat));
    d.Click(kFormat);
    EXPECT_EQ(d.ActiveTitle(), kTitle);

    camera_.ReleaseFormat();
    WaitForWorker();
    d.WaitForWindow(kTitle);
    EXPECT_EQ(d.Text(kSlot1Free), "2.00") << "the cards are read once the call returned";
    EXPECT_TRUE(d.IsEnabled(kFormat));
    EXPECT_EQ(PropertyReads(CSU_PROPERTY_BATTERY_STATE), batteryReads + 1);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result_, 0u);
  EXPECT_EQ(Formatted(), (std::vector<std::string>{"CF"}));
}

// A disconnect while the given-up call still hangs closes everything at once:
// ShowCamSetUI returns without waiting for it.
TEST_F(FormatTest, ADisconnectAfterTheLimitClosesWithoutWaitingForTheCall) {
  Cards({{1, 0, 2048, 1024, "CF"}});
  camera_.SetFormatHangs(true);
  Run([&](Driver& d) {
    ASSERT_TRUE(StartFormat(d));
    for (int i = 0; i < 200 && !camera_.FormatInProgress(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    d.AdvanceClock(std::chrono::seconds(61));
    d.Click(kFormatOk);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(camera_.PostDisconnect(), 1);
  });
  EXPECT_EQ(result_, 0u);
  EXPECT_TRUE(camera_.FormatInProgress());
  EXPECT_EQ(FormatJob::WorkersInFlight(), 1u);
  const size_t calls = camera_.CallCount();
  camera_.ReleaseFormat();
  WaitForWorker();
  EXPECT_EQ(FormatJob::WorkersInFlight(), 0u);
  EXPECT_EQ(camera_.CallCount(), calls) << "the worker makes no further call";
}

// Escape cannot stop a format: the dialog stays until the camera is done.
TEST_F(FormatTest, EscapeWaitsForTheFormatToEnd) {
  Cards({{1, 0, 2048, 1024, "CF"}});
  camera_.SetFormatHangs(true);
  Run([&](Driver& d) {
    ASSERT_TRUE(StartFormat(d));
    d.PressKey(Key::Escape);
    EXPECT_EQ(d.ActiveTitle(), "Formatting");
    camera_.ReleaseFormat();
    WaitForWorker();
    d.AdvanceClock(std::chrono::seconds(1));
    EXPECT_EQ(d.ActiveTitle(), "Format complete.");
    d.PressKey(Key::Escape);  // once it is over, Escape closes it
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(d.ActiveTitle(), kTitle) << "the card refresh reached the camera";
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result_, 0u);
}

TEST_F(FormatTest, ADisconnectWhileTheWorkerRunsLeavesItSafe) {
  Cards({{1, 0, 2048, 1024, "CF"}});
  camera_.SetFormatHangs(true);
  Run([&](Driver& d) {
    ASSERT_TRUE(StartFormat(d));
    EXPECT_EQ(camera_.PostDisconnect(), 1);
  });
  EXPECT_EQ(result_, 0u);
  const size_t calls = camera_.CallCount();
  camera_.ReleaseFormat();
  WaitForWorker();
  EXPECT_EQ(FormatJob::WorkersInFlight(), 0u);
  EXPECT_EQ(camera_.CallCount(), calls) << "the worker makes no further call";
}

TEST_F(FormatTest, ABatteryEventDuringAFormatWaitsForTheCamera) {
  Cards({{1, 0, 2048, 1024, "CF"}});
  camera_.SetFormatDelay(std::chrono::milliseconds(30));
  Run([&](Driver& d) {
    ASSERT_TRUE(StartFormat(d));
    const size_t reads = PropertyReads(CSU_PROPERTY_BATTERY_STATE);
    PostToNotifyWindow(Messages().cameraNotification, 4, 0x20001);
    d.WaitForWindow("Formatting");
    EXPECT_EQ(PropertyReads(CSU_PROPERTY_BATTERY_STATE), reads + 1);
    WaitForWorker();
    d.AdvanceClock(std::chrono::seconds(1));
    EXPECT_EQ(d.ActiveTitle(), "Format complete.");
    d.Click(kFormatOk);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result_, 0u);
}

// A failing battery read while the slot choice or the confirmation is open:
// the error closes the main dialog, and the dialog still open above it ends
// with it, so that nothing is left to answer and no format follows.
TEST_F(FormatTest, AnErrorThatClosesTheMainDialogEndsTheFormatDialogsFirst) {
  struct Case {
    const char* name;
    bool twoCards;
    const char* open;
  };
  for (const Case& c :
       {Case{"slot choice", true, "Select Slot"}, Case{"confirmation", false, "Confirm"}}) {
    SCOPED_TRACE(c.name);
    Load("beta");
    if (c.twoCards) {
      Cards({{1, 0, 2048, 1024, "CF"}, {2, 0, 4096, 0, "SD"}});
    } else {
      Cards({{1, 0, 2048, 1024, "CF"}});
    }
    size_t callsAtTheError = 0;
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      d.Click(kFormat);
      ASSERT_NE(d.WaitForWindow(c.open), 0u);
      camera_.FailProperty(CSU_PROPERTY_BATTERY_STATE);
      PostToNotifyWindow(Messages().cameraNotification, 4, 0x20001);
      ASSERT_NE(d.WaitForWindow("Error"), 0u);
      EXPECT_EQ(d.Text(kBoxText), "Communication error occurred.");
      callsAtTheError = camera_.CallCount();
      d.Click(1);
    });
    EXPECT_EQ(result_, 0u) << "ShowCamSetUI returned without a further answer";
    EXPECT_TRUE(Formatted().empty());
    EXPECT_EQ(camera_.CallCount(), callsAtTheError) << "no camera call after the error";
    camera_.ClearFaults();
  }
}

}  // namespace
}  // namespace csu::testing
