/*
 * Converts between a date-time and the texts of six edit fields, checks both forms, and advances a
 * displayed time by a minute. LayOutDateFields comes first: its layout says which kind of value
 * each position holds, and the showing, reading and checking functions follow it. ReadDateTime
 * does not validate, so typed texts need CheckFields, which applies the field ranges and the
 * calendar. Nothing here keeps state between calls.
 */
#include "maindialogs/DateTimeFields.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace csu {
namespace {

// Takes the minimum before the maximum, while DateField stores the maximum first.
DateField Field(FieldKind kind, int32_t minimum, int32_t maximum, uint8_t width) {
  return DateField{kind, maximum, minimum, width};
}

std::string Padded(int value, int width) {
  // Every field shows a number of at most four digits: no format to build.
  if (value >= 0 && value <= 9999 && width >= 0 && width <= 8) {
    char digits[4];
    int n = 0;
    // Digits are collected from the last to the first and then written out backwards. The n == 0
    // test makes 0 yield one digit: value 7 at width 2 becomes 07, and 0 becomes 00. A number
    // longer than the width is not cut.
    for (int v = value; n == 0 || v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    std::string text(static_cast<std::size_t>(std::max(width - n, 0)), '0');
    while (n > 0) text.push_back(digits[--n]);
    return text;
  }
  char format[16];
  std::snprintf(format, sizeof format, "%%0%dd", width);
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// An impossible month has 0 days, so no day can pass a check against it.
int DaysIn(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return ui::DaysInMonth(year, month);
}

}  // namespace

DateFieldLayout LayOutDateFields(ui::DateOrder order, bool uses24HourClock, int earliestYear) {
  const DateField day = Field(FieldKind::Day, 1, 31, 2);
  const DateField month = Field(FieldKind::Month, 1, 12, 2);
  const DateField year = Field(FieldKind::Year, earliestYear, kLatestYear, 4);
  DateFieldLayout layout;
  auto& f = layout.fields;
  switch (order) {
    case ui::DateOrder::DayMonthYear:
      f[0] = day, f[1] = month, f[2] = year;
      break;
    case ui::DateOrder::YearMonthDay:
      f[0] = year, f[1] = month, f[2] = day;
      break;
    default:
      f[0] = month, f[1] = day, f[2] = year;
      break;
  }
  layout.twelveHour = !uses24HourClock;
  f[kHourIndex] =
      uses24HourClock ? Field(FieldKind::Hour, 0, 23, 2) : Field(FieldKind::Hour, 1, 12, 2);
  f[kMinuteIndex] = Field(FieldKind::Minute, 0, 59, 2);
  // On the 24-hour clock this stays a field of kind None, which shows an empty text and is skipped
  // when reading and checking.
  f[kAmPmIndex] = uses24HourClock ? DateField{} : Field(FieldKind::AmPm, 0, 1, 2);
  return layout;
}

FieldTexts ShowDateTime(const DateFieldLayout& layout, const ui::DateTime& time,
                        const std::string& am, const std::string& pm) {
  FieldTexts texts;
  for (size_t i = 0; i < kFieldCount; ++i) {
    const DateField& field = layout.fields[i];
    switch (field.kind) {
      case FieldKind::Year: {
        std::string digits = std::to_string(time.year);
        if (digits.size() > field.width) digits = digits.substr(digits.size() - field.width);
        texts[i] = digits;
        break;
      }
      case FieldKind::Month:
        texts[i] = Padded(time.month, field.width);
        break;
      case FieldKind::Day:
        texts[i] = Padded(time.day, field.width);
        break;
      case FieldKind::Hour: {
        int hour = time.hour;
        if (layout.twelveHour)
          hour = (hour == 0 || hour == 12) ? 12 : (hour > 12 ? hour - 12 : hour);
        texts[i] = Padded(hour, field.width);
        break;
      }
      case FieldKind::Minute:
        texts[i] = Padded(time.minute, field.width);
        break;
      case FieldKind::AmPm:
        texts[i] = time.hour < 12 ? am : pm;
        break;
      case FieldKind::None:
        texts[i].clear();
        break;
    }
  }
  return texts;
}

// Stops at the first character that is not a digit, so 12a gives 12 and a text starting with a
// letter or a minus sign gives 0.
int32_t LeadingNumber(const std::string& text) {
  int32_t value = 0;
  // Nine digits cannot overflow; no field takes more than four.
  for (size_t i = 0; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

ui::DateTime ReadDateTime(const DateFieldLayout& layout, const FieldTexts& texts,
                          const std::string& pm) {
  ui::DateTime time{};
  time.second = 0;
  for (size_t i = 0; i < kFieldCount; ++i) {
    const int32_t value = LeadingNumber(texts[i]);
    switch (layout.fields[i].kind) {
      case FieldKind::Year:
        time.year = value;
        break;
      case FieldKind::Month:
        time.month = value;
        break;
      case FieldKind::Day:
        time.day = value;
        break;
      case FieldKind::Hour:
        time.hour = value;
        break;
      case FieldKind::Minute:
        time.minute = value;
        break;
      default:
        break;
    }
  }
  // 12 must become 0 before the PM text adds 12: 12 PM then gives 12 and 12 AM gives 0, while 1 PM
  // gives 13.
  if (layout.twelveHour) {
    if (time.hour == 12) time.hour = 0;
    if (texts[kAmPmIndex] == pm) time.hour += 12;
  }
  return time;
}

bool CheckFields(const DateFieldLayout& layout, const FieldTexts& texts) {
  int year = 0, month = 0, day = 0;
  const DateField* dayField = nullptr;
  for (size_t i = 0; i < kFieldCount; ++i) {
    const DateField& field = layout.fields[i];
    const int32_t value = LeadingNumber(texts[i]);
    switch (field.kind) {
      case FieldKind::Year:
        year = value;
        break;
      case FieldKind::Month:
        month = value;
        break;
      case FieldKind::Day:
        // The day may stand before the month and year in the layout, so it is only noted here and
        // checked after the loop, when both are known. Day 31 with month 4 fails there although it
        // is within the field's own range.
        day = value, dayField = &field;
        continue;
      case FieldKind::Hour:
      case FieldKind::Minute:
        break;
      default:
        continue;
    }
    if (value < field.minimum || value > field.maximum) return false;
  }
  return dayField && day >= dayField->minimum && day <= DaysIn(year, month);
}

// Expects the hour on the 24-hour scale, unlike CheckFields, and does not look at the seconds.
bool CheckDateTime(const ui::DateTime& t, int earliestYear) {
  return t.year >= earliestYear && t.year <= kLatestYear && t.month >= 1 && t.month <= 12 &&
         t.day >= 1 && t.day <= DaysIn(t.year, t.month) && t.hour >= 0 && t.hour <= 23 &&
         t.minute >= 0 && t.minute <= 59;
}

// Each unit that does not overflow ends the carry at once. 23:59 on 31 December 2030 runs through
// every step and becomes 00:00 on 1 January of earliestYear.
ui::DateTime AddOneMinute(ui::DateTime t, int earliestYear) {
  t.second = 0;
  if (++t.minute < 60) return t;
  t.minute = 0;
  if (++t.hour < 24) return t;
  t.hour = 0;
  if (++t.day <= DaysIn(t.year, t.month)) return t;
  t.day = 1;
  if (++t.month <= 12) return t;
  t.month = 1;
  if (++t.year > kLatestYear) t.year = earliestYear;
  return t;
}

// Second 45 gives 15000 milliseconds and second 0 a full 60000. The double modulo brings negative
// seconds into range too (-1 counts as 59), so the result stays between 1000 and 60000.
uint32_t FirstClockInterval(int second) {
  const int s = ((second % 60) + 60) % 60;
  return static_cast<uint32_t>(60000 - 1000 * s);
}

}  // namespace csu
