#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"

namespace csu {

// The six date and time fields of the basic page, in the order of their
// edit controls: three date fields, hour, minute, AM/PM.
enum class FieldKind : uint8_t { None, Year, Month, Day, Hour, Minute, AmPm };

struct DateField {
  FieldKind kind = FieldKind::None;
  int32_t maximum = 0;
  int32_t minimum = 0;
  uint8_t width = 0;  // characters shown, also the typing limit
};

inline constexpr int kLatestYear = 2030;
inline constexpr size_t kFieldCount = 6;
inline constexpr size_t kHourIndex = 3;
inline constexpr size_t kMinuteIndex = 4;
inline constexpr size_t kAmPmIndex = 5;

using FieldTexts = std::array<std::string, kFieldCount>;

struct DateFieldLayout {
  std::array<DateField, kFieldCount> fields{};
  bool twelveHour = false;
};

// The fields in the user's date order and clock; years run from earliestYear
// to 2030.
DateFieldLayout LayOutDateFields(ui::DateOrder order, bool uses24HourClock, int earliestYear);

// The texts that show a date-time: years by their last width digits, the other
// numbers zero-padded to the field width, the 12-hour clock as 12, 1-11 with
// the AM or PM text.
FieldTexts ShowDateTime(const DateFieldLayout& layout, const ui::DateTime& time,
                        const std::string& am, const std::string& pm);

// The leading digits of a field's text as a number (empty: 0).
int32_t LeadingNumber(const std::string& text);

// The date-time the fields hold, seconds 0. On the 12-hour clock 12 counts as
// 0 and the PM text adds 12.
ui::DateTime ReadDateTime(const DateFieldLayout& layout, const FieldTexts& texts,
                          const std::string& pm);

// Every field within its range and the day within its month. The hour is
// checked as typed, so on the 12-hour clock 12 AM passes and 0 does not.
bool CheckFields(const DateFieldLayout& layout, const FieldTexts& texts);

// A date-time (the PC's, say) within the accepted years and the calendar.
bool CheckDateTime(const ui::DateTime& time, int earliestYear);

// One clock tick: a minute later with every carry; after 2030 the year starts
// again at earliestYear. Seconds become 0.
ui::DateTime AddOneMinute(ui::DateTime time, int earliestYear);

// The first clock interval ends when the minute changes.
uint32_t FirstClockInterval(int second);

}  // namespace csu
