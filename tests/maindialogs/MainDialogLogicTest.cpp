// The arithmetic and texts of the main dialogs, without windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "camera/VolumeList.h"
#include "maindialogs/CameraIdentityText.h"
#include "maindialogs/CardSizeText.h"
#include "maindialogs/DateTimeFields.h"
#include "maindialogs/DateTimeState.h"
#include "maindialogs/ModelProfile.h"

namespace csu {
namespace {

using ui::DateOrder;
using ui::DateTime;

// The date order only decides which kind sits in the first three slots. The limits belong to the
// kind: a year runs from the third argument up to 2030, and a day goes up to 31 whatever the
// month, so month lengths are left to CheckFields.
TEST(DateFieldLayoutTest, FollowsTheLocaleOrderAndClock) {
  struct Case {
    DateOrder order;
    FieldKind first, second, third;
  };
  const Case cases[] = {
      {DateOrder::DayMonthYear, FieldKind::Day, FieldKind::Month, FieldKind::Year},
      {DateOrder::YearMonthDay, FieldKind::Year, FieldKind::Month, FieldKind::Day},
      {DateOrder::MonthDayYear, FieldKind::Month, FieldKind::Day, FieldKind::Year},
  };
  for (const Case& c : cases) {
    const DateFieldLayout l = LayOutDateFields(c.order, true, 2000);
    EXPECT_EQ(l.fields[0].kind, c.first);
    EXPECT_EQ(l.fields[1].kind, c.second);
    EXPECT_EQ(l.fields[2].kind, c.third);
    for (const DateField& f : l.fields) {
      if (f.kind == FieldKind::Year) {
        EXPECT_EQ(f.minimum, 2000);
        EXPECT_EQ(f.maximum, 2030);
        EXPECT_EQ(f.width, 4);
      }
      if (f.kind == FieldKind::Day) {
        EXPECT_EQ(f.maximum, 31);
      }
    }
  }
  // The second argument is the 24-hour flag. With it set the hour runs 0 to 23 and the AM/PM slot
  // stays in the array with kind None, so the fixed indexes hold for both clocks.
  const DateFieldLayout h24 = LayOutDateFields(DateOrder::MonthDayYear, true, 1998);
  EXPECT_FALSE(h24.twelveHour);
  EXPECT_EQ(h24.fields[kHourIndex].minimum, 0);
  EXPECT_EQ(h24.fields[kHourIndex].maximum, 23);
  EXPECT_EQ(h24.fields[kAmPmIndex].kind, FieldKind::None);
  // On the 12-hour clock the hour field runs 1 to 12, so midnight has to be entered as 12 and 0 is
  // out of range.
  const DateFieldLayout h12 = LayOutDateFields(DateOrder::MonthDayYear, false, 1998);
  EXPECT_TRUE(h12.twelveHour);
  EXPECT_EQ(h12.fields[kHourIndex].minimum, 1);
  EXPECT_EQ(h12.fields[kHourIndex].maximum, 12);
  EXPECT_EQ(h12.fields[kAmPmIndex].kind, FieldKind::AmPm);
}

TEST(DateFieldTextsTest, ShowAndReadTwelveHourTimes) {
  const DateFieldLayout l = LayOutDateFields(DateOrder::DayMonthYear, false, 2000);
  struct Case {
    int hour;
    const char* shown;
    const char* half;
  };
  // Hours 0 and 12 both show "12" and hours 1 and 13 both show "01"; only the AM/PM text tells
  // them apart, so each pair is needed to prove the way back.
  const Case cases[] = {{0, "12", "AM"},  {1, "01", "AM"},  {11, "11", "AM"},
                        {12, "12", "PM"}, {13, "01", "PM"}, {23, "11", "PM"}};
  for (const Case& c : cases) {
    // The 30 seconds have no field to go to, which is why the time read back has second 0 while
    // its hour must survive the round trip.
    const DateTime t{2004, 2, 9, c.hour, 7, 30};
    const FieldTexts texts = ShowDateTime(l, t, "AM", "PM");
    EXPECT_EQ(texts[0], "09");
    EXPECT_EQ(texts[1], "02");
    EXPECT_EQ(texts[2], "2004");
    EXPECT_EQ(texts[kHourIndex], c.shown);
    EXPECT_EQ(texts[kMinuteIndex], "07");
    EXPECT_EQ(texts[kAmPmIndex], c.half);
    EXPECT_TRUE(CheckFields(l, texts)) << c.hour;
    // Reading needs only the PM text: "12" with "AM" gives hour 0, "12" with "PM" gives 12, and
    // "01" with "PM" gives 13.
    const DateTime back = ReadDateTime(l, texts, "PM");
    EXPECT_EQ(back.hour, c.hour);
    EXPECT_EQ(back.second, 0);
  }
  // Starts from texts that are valid and spoils the hour alone, so the refusal can only come from
  // "00" lying below the 12-hour minimum of 1.
  FieldTexts zero = ShowDateTime(l, DateTime{2004, 2, 9, 5, 0, 0}, "AM", "PM");
  zero[kHourIndex] = "00";
  EXPECT_FALSE(CheckFields(l, zero));
  // A year with more digits than its field shows its last four.
  EXPECT_EQ(ShowDateTime(l, DateTime{12004, 1, 1, 0, 0, 0}, "AM", "PM")[2], "2004");
}

TEST(DateFieldCheckTest, DaysFollowTheMonthAndTheLeapRule) {
  const DateFieldLayout l = LayOutDateFields(DateOrder::DayMonthYear, true, 2000);
  // The defaults 10:20 keep the time valid, so a case that names only a date fails on the date.
  // The sixth text is empty because this 24-hour layout has no AM/PM field.
  auto check = [&](const char* day, const char* month, const char* year, const char* hour = "10",
                   const char* minute = "20") {
    return CheckFields(l, FieldTexts{day, month, year, hour, minute, ""});
  };
  // 2000 is a leap year because it divides by 400, 2004 because it divides by 4. 2100 fails twice
  // over: it is no leap year and it lies beyond the maximum of 2030.
  EXPECT_TRUE(check("29", "02", "2000"));
  EXPECT_TRUE(check("29", "02", "2004"));
  EXPECT_FALSE(check("29", "02", "2001"));
  EXPECT_FALSE(check("29", "02", "2100"));
  EXPECT_FALSE(check("31", "04", "2010"));
  EXPECT_TRUE(check("30", "04", "2010"));
  EXPECT_FALSE(check("00", "04", "2010"));
  EXPECT_FALSE(check("01", "13", "2010"));
  // One year to either side of the range 2000 to 2030, then one past the last hour and one past
  // the last minute.
  EXPECT_FALSE(check("01", "01", "1999"));
  EXPECT_FALSE(check("01", "01", "2031"));
  EXPECT_FALSE(check("01", "01", "2010", "24"));
  EXPECT_FALSE(check("01", "01", "2010", "23", "60"));
  // An empty field is refused in the same way as day "00"; LeadingNumber gives 0 for an empty
  // text.
  EXPECT_FALSE(check("", "01", "2010"));

  // CheckDateTime takes the earliest year itself instead of a layout, so the same date can pass
  // for 1998 and fail for 2000.
  EXPECT_TRUE(CheckDateTime(DateTime{1998, 2, 28, 23, 59, 59}, 1998));
  EXPECT_FALSE(CheckDateTime(DateTime{1998, 2, 29, 0, 0, 0}, 1998));
  EXPECT_FALSE(CheckDateTime(DateTime{1999, 12, 31, 0, 0, 0}, 2000));
}

TEST(DateFieldCheckTest, LeadingNumberTakesLeadingDigitsOnly) {
  EXPECT_EQ(LeadingNumber(""), 0);
  EXPECT_EQ(LeadingNumber("07"), 7);
  EXPECT_EQ(LeadingNumber("12x4"), 12);
  EXPECT_EQ(LeadingNumber("x12"), 0);
  // Twenty digits would overflow an int, so the result stops at 999999999. That is above every
  // field's maximum, and such a text still fails the range checks.
  EXPECT_EQ(LeadingNumber("99999999999999999999"), 999999999);
}

TEST(ClockTest, TicksCarryThroughEveryUnitAndWrapToTheEarliestYear) {
  struct Case {
    DateTime from, to;
  };
  // A tick drops the seconds: 10:20:45 becomes 10:21:00, since the first interval only lasts to
  // the end of the current minute. After the last minute of 2030 the year returns to the earliest
  // one passed in, 2000 here and 1998 below.
  const Case cases[] = {
      {{2010, 5, 14, 10, 20, 45}, {2010, 5, 14, 10, 21, 0}},
      {{2010, 5, 14, 10, 59, 0}, {2010, 5, 14, 11, 0, 0}},
      {{2010, 5, 14, 23, 59, 0}, {2010, 5, 15, 0, 0, 0}},
      {{2010, 4, 30, 23, 59, 0}, {2010, 5, 1, 0, 0, 0}},
      {{2004, 2, 28, 23, 59, 0}, {2004, 2, 29, 0, 0, 0}},
      {{2001, 2, 28, 23, 59, 0}, {2001, 3, 1, 0, 0, 0}},
      {{2010, 12, 31, 23, 59, 0}, {2011, 1, 1, 0, 0, 0}},
      {{2030, 12, 31, 23, 59, 0}, {2000, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(AddOneMinute(c.from, 2000), c.to);
  EXPECT_EQ(AddOneMinute({2030, 12, 31, 23, 59, 0}, 1998).year, 1998);

  // The interval is what is left of the minute in milliseconds: (60 - 45) * 1000 = 15000. A second
  // of 60 would leave 0, and gives a full minute instead.
  EXPECT_EQ(FirstClockInterval(45), 15000u);
  EXPECT_EQ(FirstClockInterval(0), 60000u);
  EXPECT_EQ(FirstClockInterval(59), 1000u);
  EXPECT_EQ(FirstClockInterval(60), 60000u);
}

// What each model kind's profile makes of the identity, and where it runs.
TEST(IdentityTextTest, FirmwareBodyIdYearAndDialogByModelKind) {
  // Both helpers go through ProfileOf, so a wrong flag in a kind's profile fails here just as a
  // wrong formatter does.
  const auto firmware = [](std::string_view version, ModelKind kind) {
    return FirmwareText(version, ProfileOf(kind).firmwareThreeGroups);
  };
  const auto bodyId = [](uint32_t id, ModelKind kind) {
    return BodyIdText(id, ProfileOf(kind).bodyId);
  };
  EXPECT_EQ(firmware("Firmware Version 1.0.6.0", ModelKind::Kind1), "1.0.6");
  EXPECT_EQ(firmware("Firmware Version 1.0.6.0", ModelKind::Kind4), "1.0.6");
  EXPECT_EQ(firmware("Firmware Version 1.0.6.0", ModelKind::Kind2), "1.0.6.0");
  EXPECT_EQ(firmware("V2.1", ModelKind::Kind1), "2.1");
  EXPECT_EQ(firmware("no digits at all", ModelKind::Kind1), "");
  EXPECT_EQ(firmware("", ModelKind::Kind3), "");

  // Kind 1 shows six decimal digits and leaves out the upper bits: of 0xFFF00042 only 0x42
  // remains, which is 66 and is padded to "000066".
  EXPECT_EQ(bodyId(318422, ModelKind::Kind1), "318422");
  EXPECT_EQ(bodyId(0xFFF00042, ModelKind::Kind1), "000066");
  // Kind 3 prints the whole number with ten digits, just enough for the largest 32-bit value.
  EXPECT_EQ(bodyId(42, ModelKind::Kind3), "0000000042");
  EXPECT_EQ(bodyId(0xFFFFFFFF, ModelKind::Kind3), "4294967295");
  // Here the two halves are written differently: the upper 16 bits in hex, "12AB", and the lower
  // 16 bits as five decimal digits, 0x0042 being "00066".
  EXPECT_EQ(bodyId(0x12AB0042, ModelKind::Kind2), "12AB00066");
  EXPECT_EQ(bodyId(0x12AB0042, ModelKind::Other), "12AB00066");

  const std::pair<ModelKind, int> years[] = {{ModelKind::Kind1, 2000},
                                             {ModelKind::Kind4, 2000},
                                             {ModelKind::Kind2, 1998},
                                             {ModelKind::Kind3, 1998},
                                             {ModelKind::Other, 1998}};
  for (const auto& [kind, year] : years) {
    EXPECT_EQ(ProfileOf(kind).earliestYear, year);
    EXPECT_EQ(ProfileOf(kind).tabbed, year == 2000) << "kinds 1 and 4 get the tabbed dialog";
    EXPECT_EQ(ProfileOf(kind).singleByteOwner, year == 2000);
  }
}

TEST(IdentityTextTest, OwnerNameKeepsSingleByteCharacters) {
  // In UTF-8 the accented letter takes two bytes and the ideograph three. Each goes as a whole, so
  // no stray trailing byte is left between "Ren", the space and "X".
  EXPECT_EQ(FilterOwnerName("Jane Doe", 255), "Jane Doe");
  EXPECT_EQ(FilterOwnerName("Ren\xC3\xA9 \xE6\x97\xA5X", 255), "Ren X");
  EXPECT_EQ(FilterOwnerName("Ren\xC3\xA9 \xE6\x97\xA5X", 64), "Ren X");
  // Above 128 a stray byte counts as a character of its own; below, it goes.
  EXPECT_EQ(FilterOwnerName("a\x85z", 255), "a\x85z");
  EXPECT_EQ(FilterOwnerName("a\x85z", 64), "az");
  // A lead byte at the very end.
  EXPECT_EQ(FilterOwnerName("ab\xE6", 255), "ab");
  // Long names are cut to 511 characters even when nothing in them is filtered out.
  EXPECT_EQ(FilterOwnerName(std::string(600, 'n'), 255).size(), 511u);
}

TEST(CardSizeTextTest, UnitsAndTruncatedDecimalsWithoutOverflow) {
  struct Case {
    uint32_t size, unit;
    const char* value;
    const char* unitText;
  };
  // The size is counted in units of that many bytes. KB has no decimals, and the others cut to two
  // without rounding: one byte short of 1 GB is "1023.99" MB. 4294967295 x 1024 no longer fits 32
  // bits, and since GB is the largest unit it reads 4095.99.
  const Case cases[] = {
      {0, 1, "0", "KB"},
      {1048575, 1, "1023", "KB"},
      {1048576, 1, "1.00", "MB"},
      {1572864, 1, "1.50", "MB"},
      {1073741823, 1, "1023.99", "MB"},
      {1073741824, 1, "1.00", "GB"},
      {4294967295u, 1, "3.99", "GB"},
      {31 * 1024, 1024, "31.00", "MB"},
      {1023, 1024, "1023", "KB"},
      {1048576, 1024, "1.00", "GB"},
      {4294967295u, 1024, "4095.99", "GB"},
  };
  for (const Case& c : cases) {
    const CardSizeText t = FormatCardSize(c.size, c.unit);
    EXPECT_EQ(t.value, c.value) << c.size << " x " << c.unit;
    EXPECT_EQ(t.unit, c.unitText) << c.size << " x " << c.unit;
  }
}

// Builds the block that VolumeList::Parse reads: a four-byte head with the count in its first
// byte, then for each volume twelve fixed bytes followed by its name.
std::vector<uint8_t> VolumeBytes(const std::vector<std::pair<uint32_t, const char*>>& volumes) {
  std::vector<uint8_t> bytes(4);
  bytes[0] = static_cast<uint8_t>(volumes.size());
  for (const auto& [size, name] : volumes) {
    uint8_t entry[12] = {};
    // The size sits at offset 4 in the machine's own byte order; the other eight bytes stay zero.
    std::memcpy(entry + 4, &size, 4);
    bytes.insert(bytes.end(), entry, entry + 12);
    // The added 1 copies the terminating zero too, so an empty name still takes a byte and the
    // next entry starts where the parser looks for it.
    bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
  }
  return bytes;
}

TEST(CardSizeTextTest, InstalledMaskLooksAtTheFirstTwoVolumes) {
  struct Case {
    std::vector<std::pair<uint32_t, const char*>> volumes;
    uint32_t mask;
  };
  // Bit 0 stands for the first volume and bit 1 for the second, set when its size is not 0. Sizes
  // 0 and 100 give 2, and a third volume never adds a bit.
  const Case cases[] = {
      {{}, 0u},
      {{{100, "CF"}}, 1u},
      {{{0, "CF1"}, {100, "CF2"}}, 2u},
      {{{100, "CF1"}, {100, "CF2"}, {100, "CF3"}}, 3u},
      {{{0, ""}, {0, ""}, {100, "CF3"}}, 0u},
  };
  for (const Case& c : cases) {
    VolumeList list;
    const std::vector<uint8_t> bytes = VolumeBytes(c.volumes);
    ASSERT_TRUE(list.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(InstalledSlotMask(list), c.mask);
  }
}

// The transitions whose consequences reach past one handler of the page.
TEST(DateTimeStateTest, ClockAndLeaveCheckTransitions) {
  using Shown = DateTimeState::Shown;
  DateTimeState state;
  state.Open();
  EXPECT_FALSE(state.IsClockRunning());
  // With no clock running, a timer is needed whatever the second is.
  EXPECT_TRUE(state.ClockNeedsTimer(45));
  state.ClockStarted(Shown::CameraTime, 45);
  EXPECT_TRUE(state.ShowsUntouchedCameraTime());
  // From PC at the same second keeps the timer but changes what Apply writes.
  EXPECT_FALSE(state.ClockNeedsTimer(45));
  state.ClockKept(Shown::PcTime);
  EXPECT_EQ(state.WhatIsShown(), Shown::PcTime);
  EXPECT_FALSE(state.ShowsUntouchedCameraTime());
  // The timer was started for second 45 with 15 seconds to go; second 10 leaves 50, so the running
  // interval would end at the wrong moment.
  EXPECT_TRUE(state.ClockNeedsTimer(10));
  // Only the first tick ends the first interval.
  EXPECT_TRUE(state.Ticked());
  EXPECT_FALSE(state.Ticked());
  // A spun date is remembered after the clock runs again from an Apply.
  state.DateSpun();
  state.ClockStopped();
  EXPECT_EQ(state.WhatIsShown(), Shown::Entry);
  state.ClockStarted(Shown::CameraTime, 0);
  EXPECT_FALSE(state.ShowsUntouchedCameraTime());

  // The message on screen blocks every check; a skip passes exactly one.
  EXPECT_TRUE(state.BeginLeaveCheck());
  state.CheckMessageShown();
  EXPECT_FALSE(state.BeginLeaveCheck());
  // Closing with true arms the skip: the next check is passed over and returns false, and the one
  // after it runs again.
  state.CheckMessageClosed(true);
  EXPECT_FALSE(state.BeginLeaveCheck());
  EXPECT_TRUE(state.BeginLeaveCheck());
  // A page opened again starts afresh.
  state.Open();
  // Opening must clear the clock and also the memory of the spun date; otherwise the last
  // expectation, an untouched camera time, would fail.
  EXPECT_FALSE(state.IsClockRunning());
  state.ClockStarted(Shown::CameraTime, 0);
  EXPECT_TRUE(state.ShowsUntouchedCameraTime());
}

}  // namespace
}  // namespace csu
