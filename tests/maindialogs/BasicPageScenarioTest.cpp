// The basic page as a user meets it: the date and time editor, its clock,
// the owner's name and what OK and Apply write.
#include "MainDialogFixture.h"
#include "ui/core/Faults.h"

namespace csu::testing {
namespace {

using ui::DateOrder;
using ui::Key;

// All three rows expect the same moment, 14 May 2026 at 10:20. The first three field ids stand for
// positions, not for day, month or year: kDateField1 shows 14, 2026 or 05 depending on the order.
// Tests below that check or type single date fields depend on this.
TEST_F(MainDialogTest, DateFieldsFollowTheLocale) {
  struct Case {
    DateOrder order;
    bool h24;
    const char* fields[6];
    bool ampmShown;
  };
  const Case cases[] = {
      {DateOrder::DayMonthYear, true, {"14", "05", "2026", "10", "20", ""}, false},
      {DateOrder::YearMonthDay, true, {"2026", "05", "14", "10", "20", ""}, false},
      {DateOrder::MonthDayYear, false, {"05", "14", "2026", "10", "20", "AM"}, true},
  };
  for (const Case& c : cases) {
    locale_.Set(c.order, c.h24);
    Run([&](Driver& d) {
      // ASSERT_NE returns only from this lambda. When the window does not show, the rest of the
      // script is skipped, but the checks after Run still execute.
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      const int ids[] = {kDateField1, kDateField2,  kDateField3,
                         kHourField,  kMinuteField, kAmPmField};
      for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Text(ids[i]), c.fields[i]) << i;
      EXPECT_EQ(d.IsVisible(kAmPmField), c.ampmShown);
      EXPECT_EQ(d.Text(kDateSeparator1), "/");
      EXPECT_EQ(d.Text(kTimeSeparator), ":");
      d.PressKey(Key::Escape);
    });
  }
}

TEST_F(MainDialogTest, ADayAboveItsMaximumIsUndoneAtOnce) {
  locale_.Set(DateOrder::DayMonthYear, true);
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    // The 3 is accepted, but the 2 would make 32, above 31, so only that keystroke is taken back
    // and 3 stays. The hour below works the same way: 24 is above 23, which leaves 2.
    Retype(d, kDateField1, "32");
    EXPECT_EQ(d.Text(kDateField1), "3");
    Retype(d, kDateField1, "31");
    EXPECT_EQ(d.Text(kDateField1), "31");
    Retype(d, kHourField, "24");
    EXPECT_EQ(d.Text(kHourField), "2");
    Retype(d, kMinuteField, "a5b");  // digits only
    EXPECT_EQ(d.Text(kMinuteField), "5");
    d.PressKey(Key::Escape);
  });
  EXPECT_TRUE(Writes(CSU_PROPERTY_CAMERA_TIME).empty());
}

// 2000 is a leap year because it divides by 400, 2004 because it divides by 4, and 2001 is none.
// The round for 2001 therefore has to end in the message and the other two in a write.
TEST_F(MainDialogTest, TheTwentyNinthOfFebruaryInLeapYearsOnly) {
  locale_.Set(DateOrder::DayMonthYear, true);
  for (int year : {2000, 2001, 2004}) {
    // The size check below expects one write per round, so the calls of the round before must not
    // be counted with it.
    camera_.ClearCalls();
    bool invalidShown = false;
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      // Each value is acceptable in its own field, so typing undoes nothing; only the three
      // together can form an impossible date.
      Retype(d, kDateField3, std::to_string(year));
      Retype(d, kDateField2, "02");
      Retype(d, kDateField1, "29");
      d.Focus(kOwnerName);  // leaving the date is where it is checked
      if (d.ActiveTitle() == "Error") {
        invalidShown = d.Text(kBoxText) == "The entered date is invalid.";
        d.PressKey(Key::Enter);
        // The focus does not reach the owner's name: it returns to the date field it was leaving,
        // here the last one typed in.
        EXPECT_EQ(d.FocusedId(), kDateField1);
        d.PressKey(Key::Escape);
      } else {
        d.Click(kOk);
      }
    });
    EXPECT_EQ(invalidShown, year == 2001) << year;
    if (year != 2001) {
      ASSERT_EQ(Writes(CSU_PROPERTY_CAMERA_TIME).size(), 1u) << year;
      // The fields carry no seconds, so an edited time is written with second 0, while the hour
      // and minute stay as displayed.
      EXPECT_EQ(CameraTime(), (DateTime{year, 2, 29, 10, 20, 0}));
    } else {
      EXPECT_TRUE(Writes(CSU_PROPERTY_CAMERA_TIME).empty());
    }
  }
}

TEST_F(MainDialogTest, TheClockTicksWhenTheMinuteChangesAndWrapsAfter2030) {
  locale_.Set(DateOrder::DayMonthYear, true);
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    // The first minute change comes after 14999 + 1 = 15000 ms, so the clock starts at second 45
    // and not at a full minute. From then on a change takes the whole 60000 ms, which the next
    // pair of steps checks to the millisecond.
    d.AdvanceClock(std::chrono::milliseconds(14999));
    EXPECT_EQ(d.Text(kMinuteField), "20");
    d.AdvanceClock(std::chrono::milliseconds(1));
    EXPECT_EQ(d.Text(kMinuteField), "21");
    d.AdvanceClock(std::chrono::milliseconds(59999));
    EXPECT_EQ(d.Text(kMinuteField), "21");
    d.AdvanceClock(std::chrono::milliseconds(1));
    EXPECT_EQ(d.Text(kMinuteField), "22");
    d.PressKey(Key::Escape);
  });

  // One minute later it would be 2031, which is beyond the supported range, so every field rolls
  // over to 1 January 2000, 00:00.
  SetCameraTime({2030, 12, 31, 23, 59, 0});
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.AdvanceClock(std::chrono::seconds(60));
    EXPECT_EQ(d.Text(kDateField1), "01");
    EXPECT_EQ(d.Text(kDateField2), "01");
    EXPECT_EQ(d.Text(kDateField3), "2000");
    EXPECT_EQ(d.Text(kHourField), "00");
    EXPECT_EQ(d.Text(kMinuteField), "00");
    d.PressKey(Key::Escape);
  });
}

TEST_F(MainDialogTest, TwelveAmAndTwelvePmOnTheTwelveHourClock) {
  locale_.Set(DateOrder::MonthDayYear, false);
  struct Case {
    int cameraHour;
    const char* half;
    const char* otherHalf;
    int writtenHour;
  };
  // Shown as 12 with its half; the spin then swaps the half and the written
  // hour follows it.
  const Case cases[] = {{0, "AM", "PM", 12}, {12, "PM", "AM", 0}};
  // Hour 0 shows as 12 AM, and swapping the half makes it 12 PM, written as 12. Hour 12 goes the
  // other way and is written as 0. A plain "add 12 for PM" would fail both rows.
  for (const Case& c : cases) {
    SetCameraTime({2026, 5, 14, c.cameraHour, 30, 0});
    camera_.ClearCalls();
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      EXPECT_EQ(d.Text(kHourField), "12");
      EXPECT_EQ(d.Text(kAmPmField), c.half);
      // The time spin steps the field that has the focus, so without this line the click would not
      // be aimed at the half of the day.
      d.Focus(kAmPmField);
      d.ClickAt(kTimeSpin, {2, 2});  // the upper arrow
      EXPECT_EQ(d.Text(kAmPmField), c.otherHalf);
      EXPECT_TRUE(d.IsEnabled(kApply));
      d.Click(kOk);
    });
    EXPECT_EQ(result_, 0u);
    EXPECT_EQ(CameraTime(), (DateTime{2026, 5, 14, c.writtenHour, 30, 0})) << c.cameraHour;
  }
}

TEST_F(MainDialogTest, ACameraYearOutOfRangeTakesThePcTime) {
  SetCameraTime({2031, 1, 1, 8, 0, 0});
  localTime_.SetNow({2026, 6, 1, 9, 15, 30});
  Run([&](Driver& d) {
    // The message box carries the same title as the main dialog. This wait finds the box, and the
    // one after Enter finds the dialog itself.
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_EQ(
        d.Text(kBoxText),
        "Camera date settings exceeds the valid range (up to the year 2030),\r\nDate and time "
        "will be set to PC settings.");
    d.PressKey(Key::Enter);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    // This test sets no locale and gets the month first: 06 is June, not the day.
    EXPECT_EQ(d.Text(kDateField1), "06");
    EXPECT_EQ(d.Text(kDateField3), "2026");
    // The PC time is already in use, just as after a click on the button, so there is nothing left
    // for it to do.
    EXPECT_FALSE(d.IsEnabled(kFromPc));
    // The PC's time moves along with the test clock: 9:15:30 plus 5 seconds gives the 35 expected
    // below.
    d.AdvanceClock(std::chrono::seconds(5));
    d.Click(kOk);
  });
  EXPECT_EQ(result_, 0u);
  // The PC's time at the moment of OK, with its seconds.
  EXPECT_EQ(CameraTime(), (DateTime{2026, 6, 1, 9, 15, 35}));
}

TEST_F(MainDialogTest, APcYearOutOfRangeEmptiesTheFields) {
  // 2035 lies above the last supported year, 2030, so the button leads to a message instead of a
  // time.
  localTime_.SetNow({2035, 1, 1, 0, 0, 0});
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Click(kFromPc);
    EXPECT_EQ(
        d.Text(kBoxText),
        "The system time of your PC is out of supported year,\r\nthe system time can not be set.");
    d.PressKey(Key::Enter);
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    for (int id : {kDateField1, kDateField2, kDateField3, kHourField, kMinuteField}) {
      EXPECT_EQ(d.Text(id), "") << id;
    }
    // Unlike after a successful click, the button stays enabled, because no PC time was taken
    // over. Apply is enabled too, although the fields are empty.
    EXPECT_TRUE(d.IsEnabled(kFromPc));
    EXPECT_TRUE(d.IsEnabled(kApply));
    // The clock stopped: the empty fields stay empty at the next minute.
    d.AdvanceClock(std::chrono::seconds(120));
    for (int id : {kDateField1, kDateField2, kDateField3, kHourField, kMinuteField}) {
      EXPECT_EQ(d.Text(id), "") << id;
    }
    // Nothing valid to write: OK shows the date message and keeps the dialog.
    d.Click(kOk);
    EXPECT_EQ(d.Text(kBoxText), "The entered date is invalid.");
    d.PressKey(Key::Enter);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result_, 0u);
  EXPECT_TRUE(Writes(CSU_PROPERTY_CAMERA_TIME).empty());
  // OK writes the owner's name even when it has not changed since the last write, so an empty list
  // here shows that the date check comes before any write.
  EXPECT_TRUE(Writes(CSU_PROPERTY_OWNER_NAME).empty());
}

TEST_F(MainDialogTest, FromPcWritesThePcTimeAtApply) {
  localTime_.SetNow({2027, 3, 2, 7, 5, 10});
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    EXPECT_FALSE(d.IsEnabled(kApply));
    d.Click(kFromPc);
    EXPECT_EQ(d.Text(kDateField1), "03");
    EXPECT_FALSE(d.IsEnabled(kFromPc));
    EXPECT_EQ(d.FocusedId(), kFormat) << "the disabled button hands the focus on";
    EXPECT_TRUE(d.IsEnabled(kApply));
    // The time is taken when Apply is clicked, not when From PC was: 7:05:10 plus 2 seconds is
    // written as 7:05:12.
    d.AdvanceClock(std::chrono::seconds(2));
    d.Click(kApply);
    EXPECT_FALSE(d.IsEnabled(kApply));
    // Apply disables itself once it has written, and a disabled button cannot keep the focus, so
    // the focus moves on.
    EXPECT_EQ(d.FocusedId(), kHelp);
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(CameraTime(), (DateTime{2027, 3, 2, 7, 5, 12}));
}

// A clock timer that cannot start (From PC) or cannot go on at the minute
// (the first tick) is an internal failure that closes everything; nothing is
// written.
TEST_F(MainDialogTest, AClockTimerThatFailsIsAnInternalError) {
  localTime_.SetNow({2027, 3, 2, 7, 5, 10});  // another second than the camera's
  for (const bool fromPc : {true, false}) {
    SCOPED_TRACE(fromPc ? "From PC" : "tick");
    camera_.ClearCalls();
    Run([&](Driver& d) {
      ASSERT_NE(d.WaitForWindow(kTitle), 0u);
      // The fault is set only once the dialog is up, so its opening is not affected and the
      // failure falls on the next timer.
      ui::InjectFault(ui::Fault::TimerCreation);
      if (fromPc) {
        d.Click(kFromPc);
      } else {
        // Fifteen seconds are what remains of the camera's current minute, so this brings exactly
        // the first tick.
        d.AdvanceClock(std::chrono::seconds(15));
      }
      ASSERT_NE(d.WaitForWindow("Error"), 0u);
      EXPECT_EQ(d.Text(kBoxText), "Internal error occurred.");
      d.PressKey(Key::Enter);
    });
    // No fault may remain for the next round, whose dialog has to open normally.
    ui::ClearFaults();
    EXPECT_EQ(result_, 0u);
    EXPECT_TRUE(Writes(CSU_PROPERTY_CAMERA_TIME).empty());
  }
}

TEST_F(MainDialogTest, OkAndApplyWithTheClockRunningWriteOnlyTheOwnerName) {
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Click(kApply);  // disabled: nothing happens
    EXPECT_TRUE(Writes(CSU_PROPERTY_OWNER_NAME).empty());
    Retype(d, kOwnerName, "New Owner");
    EXPECT_TRUE(d.IsEnabled(kApply));
    d.Click(kApply);
    EXPECT_FALSE(d.IsEnabled(kApply));
    d.Click(kOk);
  });
  EXPECT_EQ(result_, 0u);
  // One entry comes from Apply and one from OK: OK writes the name again although Apply has just
  // stored it. The time was never edited, so neither of them writes it.
  EXPECT_EQ(Writes(CSU_PROPERTY_OWNER_NAME), (std::vector<std::string>{"New Owner", "New Owner"}));
  EXPECT_TRUE(Writes(CSU_PROPERTY_CAMERA_TIME).empty());
  EXPECT_EQ(camera_.State().ownerName, "New Owner");
}

TEST_F(MainDialogTest, RetypingTheCamerasOwnerNameDisablesApply) {
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    Retype(d, kOwnerName, "Someone Else");
    EXPECT_TRUE(d.IsEnabled(kApply));
    // This is the name the camera already holds. Apply follows the comparison with the camera, not
    // the mere fact that something was typed.
    Retype(d, kOwnerName, "Jane Photographer");
    EXPECT_FALSE(d.IsEnabled(kApply));
    // Characters a single-byte camera cannot take are removed as they are typed.
    Retype(d, kOwnerName, "Ren\xC3\xA9");
    // The last character is two bytes in UTF-8, and both go, leaving no half of it behind.
    EXPECT_EQ(d.Text(kOwnerName), "Ren");
    // Once the time was touched the same name no longer disables Apply.
    Retype(d, kMinuteField, "21");
    Retype(d, kOwnerName, "Jane Photographer");
    EXPECT_TRUE(d.IsEnabled(kApply));
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(result_, 0u);
  EXPECT_TRUE(Writes(CSU_PROPERTY_OWNER_NAME).empty());
}

TEST_F(MainDialogTest, SpinsStepAndWrapTheFocusedField) {
  locale_.Set(DateOrder::DayMonthYear, true);
  SetCameraTime({2026, 12, 31, 23, 59, 0});
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    // The date spin acts on the focused field, so this aims the clicks below at the month.
    d.Focus(kDateField2);
    d.ClickAt(kDateSpin, {2, 2});
    // Wrapping does not carry: the month goes from 12 to 01 with the year unchanged, and below the
    // hour goes from 23 to 00 with the day unchanged. That is why the date written at the end is
    // still 31 December 2026.
    EXPECT_EQ(d.Text(kDateField2), "01");
    d.ClickAt(kDateSpin, {2, 18});  // the lower arrow
    EXPECT_EQ(d.Text(kDateField2), "12");
    d.Focus(kHourField);
    d.ClickAt(kTimeSpin, {2, 2});
    EXPECT_EQ(d.Text(kHourField), "00");
    EXPECT_TRUE(d.IsEnabled(kFromPc));
    // The clock stopped with the first change.
    d.AdvanceClock(std::chrono::seconds(120));
    EXPECT_EQ(d.Text(kMinuteField), "59");
    d.Click(kOk);
  });
  EXPECT_EQ(CameraTime(), (DateTime{2026, 12, 31, 0, 59, 0}));
}

TEST_F(MainDialogTest, LeavingTheBasicTabWithAnImpossibleDateKeepsIt) {
  locale_.Set(DateOrder::DayMonthYear, true);
  int messages = 0;
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    // April has 30 days, so 31 passes the limit of its field and fails only when the whole date is
    // checked.
    Retype(d, kDateField2, "04");
    Retype(d, kDateField1, "31");
    d.ChooseItem(kTabControl, 1);
    // A loop rather than a single check: a message shown twice for one move would be counted and
    // dismissed, then reported by the count, instead of blocking the steps that follow.
    while (d.ActiveTitle() == "Error") {
      ++messages;
      EXPECT_EQ(d.Text(kBoxText), "The entered date is invalid.");
      d.PressKey(Key::Enter);
    }
    EXPECT_EQ(d.Selection(kTabControl), 0);
    EXPECT_TRUE(d.IsVisible(kDateField1));
    EXPECT_EQ(d.FocusedId(), kDateField1);
    EXPECT_EQ(messages, 1);
    // Moving the focus to the tab control, or to a button of the main
    // dialog, is checked like every other move out of the date.
    for (int next : {kTabControl, kHelp}) {
      d.Focus(next);
      EXPECT_EQ(d.ActiveTitle(), "Error") << next;
      while (d.ActiveTitle() == "Error") {
        ++messages;
        d.PressKey(Key::Enter);
      }
      EXPECT_EQ(d.FocusedId(), kDateField1) << next;
    }
    // 30 April exists, so the same move to the second tab now goes through and the basic page is
    // hidden.
    Retype(d, kDateField1, "30");
    d.ChooseItem(kTabControl, 1);
    EXPECT_EQ(d.Selection(kTabControl), 1);
    EXPECT_FALSE(d.IsVisible(kDateField1));
    EXPECT_TRUE(d.IsVisible(kParameterSets));
    d.PressKey(Key::Escape);
  });
  // One message for the tab choice and one for each of the two focus moves.
  EXPECT_EQ(messages, 3);
}

TEST_F(MainDialogTest, MovingBetweenDateAndTimeChecksTheDateOnce) {
  locale_.Set(DateOrder::DayMonthYear, true);
  int messages = 0;
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    Retype(d, kDateField2, "02");
    Retype(d, kDateField1, "30");
    Retype(d, kDateField3, "2027");  // within the date group: no check
    EXPECT_EQ(d.ActiveTitle(), kTitle);
    d.Focus(kMinuteField);
    while (d.ActiveTitle() == "Error") {
      ++messages;
      d.PressKey(Key::Enter);
    }
    // The focus goes back to the field it came from, the year, not to the day that makes the date
    // impossible.
    EXPECT_EQ(d.FocusedId(), kDateField3);
    d.PressKey(Key::Escape);
  });
  // Putting the focus back into the date must not trigger a second check, or this count would be
  // 2.
  EXPECT_EQ(messages, 1);
}

// A click on the date spin while a time field has the focus moves the focus
// to the spin's date field first, so that the move between the groups is
// checked; when the check fails, the focus goes back and nothing is stepped.
TEST_F(MainDialogTest, ASpinClickFocusesItsFieldFirst) {
  locale_.Set(DateOrder::DayMonthYear, false);
  int messages = 0;
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    d.Focus(kHourField);
    d.ClickAt(kDateSpin, {2, 2});
    // The focus was on the hour and the time was valid, so the move succeeds and the same click
    // also steps the day from 14 to 15.
    EXPECT_EQ(d.FocusedId(), kDateField1);
    EXPECT_EQ(d.Text(kDateField1), "15");
    // The 0 survives typing and is refused only when the focus leaves the time group. The message
    // is the same one as for a date.
    Retype(d, kHourField, "0");  // no hour 0 on the 12-hour clock
    d.ClickAt(kDateSpin, {2, 2});
    while (d.ActiveTitle() == "Error") {
      ++messages;
      EXPECT_EQ(d.Text(kBoxText), "The entered date is invalid.");
      d.PressKey(Key::Enter);
    }
    EXPECT_EQ(d.FocusedId(), kHourField);
    EXPECT_EQ(d.Text(kDateField1), "15") << "nothing stepped";
    d.PressKey(Key::Escape);
  });
  EXPECT_EQ(messages, 1);
}

TEST_F(MainDialogTest, EnterIsIgnoredAndEscapeClosesWithoutWriting) {
  Run([&](Driver& d) {
    ASSERT_NE(d.WaitForWindow(kTitle), 0u);
    Retype(d, kOwnerName, "Not Written");
    // Enter is tried from the owner's name and then from the minute field; after both, the dialog
    // must still be open with nothing written.
    d.PressKey(Key::Enter);
    Retype(d, kMinuteField, "33");
    d.PressKey(Key::Enter);
    EXPECT_EQ(d.ActiveTitle(), kTitle);
    d.PressKey(Key::Escape);
  });
  // Closing by Escape gives the same result, 0, as OK does, so only the recorded writes tell the
  // two apart.
  EXPECT_EQ(result_, 0u);
  EXPECT_TRUE(Writes(CSU_PROPERTY_OWNER_NAME).empty());
  EXPECT_TRUE(Writes(CSU_PROPERTY_CAMERA_TIME).empty());
}

}  // namespace
}  // namespace csu::testing
