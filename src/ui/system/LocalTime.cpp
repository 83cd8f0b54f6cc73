/*
 * Converts between calendar dates and seconds since 1970, once with the system's zone rules and
 * once with a fixed offset for tests. The arithmetic goes through a day count: DaysFromCivil and
 * CivilFromDays are inverses, and the UTC helpers add or split off the time of day. The fake zone
 * builds on these helpers alone, so its results do not depend on the machine's zone. Its current
 * time is a stored instant plus what the installed clock has advanced since SetNow.
 */
#include "ui/system/LocalTime.h"

#include <ctime>

namespace csu::ui {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day comes last.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1, not
  // 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, from 0: 1 March gives 0, 1 April gives 155 / 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 days lie between 0000-03-01 and 1970-01-01, so the latter gives 4 * 146097 + 135080 -
  // 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out the leap days before dividing by 365, so that the last day of a leap
  // year stays in its year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// 0 = Sunday.
int WeekdayOfDays(int64_t days) {
  // Day 0 was a Thursday (4). Adding 11 rather than 4 keeps the sum positive for days before 1970,
  // where the remainder goes down to -6.
  return static_cast<int>(((days % 7) + 11) % 7);
}

int64_t LastSundayUtc(int year, int month, int hourUtc) {
  int64_t last = DaysFromCivil(year, month, DaysInMonth(year, month));
  // Steps back from the month's last day: 31 March 2004 is a Wednesday (3), which leads to the
  // 28th.
  last -= WeekdayOfDays(last);
  return last * 86400 + hourUtc * 3600;
}

DateTime FromTm(const std::tm& t) {
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDateTime(const DateTime& dt) {
  return dt.month >= 1 && dt.month <= 12 && dt.day >= 1 &&
         dt.day <= DaysInMonth(dt.year, dt.month) && dt.hour >= 0 && dt.hour <= 23 &&
         dt.minute >= 0 && dt.minute <= 59 && dt.second >= 0 && dt.second <= 59;
}

int64_t UtcSecondsOf(const DateTime& dt) {
  return DaysFromCivil(dt.year, dt.month, dt.day) * 86400 + dt.hour * 3600 + dt.minute * 60 +
         dt.second;
}

DateTime UtcDateTimeOf(int64_t seconds) {
  // Rounds down for negative times, so that rest stays within 0 to 86399: second -1 is day -1 with
  // rest 86399, 23:59:59.
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  int64_t y;
  int m, d;
  CivilFromDays(days, y, m, d);
  return {static_cast<int>(y),
          m,
          d,
          static_cast<int>(rest / 3600),
          static_cast<int>(rest / 60 % 60),
          static_cast<int>(rest % 60)};
}

DateTime SystemLocalTime::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return FromTm(t);
}

std::optional<int64_t> SystemLocalTime::ToSecondsSince1970(const DateTime& local) const {
  if (!IsValidDateTime(local)) return std::nullopt;
  std::tm t{};
  t.tm_year = local.year - 1900;
  t.tm_mon = local.month - 1;
  t.tm_mday = local.day;
  t.tm_hour = local.hour;
  t.tm_min = local.minute;
  t.tm_sec = local.second;
  t.tm_isdst = -1;  // the zone's rules decide whether daylight saving applies
  std::time_t r = std::mktime(&t);
  if (r == static_cast<std::time_t>(-1) &&
      !(t.tm_year == 69 && t.tm_mon == 11 && t.tm_mday == 31)) {
    return std::nullopt;
  }
  return static_cast<int64_t>(r);
}

std::optional<DateTime> SystemLocalTime::FromSecondsSince1970(int64_t seconds) const {
  std::time_t s = static_cast<std::time_t>(seconds);
  std::tm t{};
  if (!localtime_r(&s, &t)) return std::nullopt;
  return FromTm(t);
}

FakeLocalTime::FakeLocalTime(int utcOffsetMinutes, bool europeanDaylightSaving)
    : offsetMinutes_(utcOffsetMinutes), dst_(europeanDaylightSaving) {
  // Needs the offset and the daylight flag, which the initializer list has set by now.
  SetNow({2004, 1, 1, 0, 0, 0});
}

int FakeLocalTime::OffsetSecondsAt(int64_t utc) const {
  int offset = offsetMinutes_ * 60;
  if (dst_) {
    int year = UtcDateTimeOf(utc).year;
    // The start is included and the end excluded, both as UTC instants.
    if (utc >= LastSundayUtc(year, 3, 1) && utc < LastSundayUtc(year, 10, 1)) offset += 3600;
  }
  return offset;
}

void FakeLocalTime::SetNow(const DateTime& local) {
  // A wall time that does not convert, such as one in the spring gap, is taken with the standard
  // offset.
  nowSeconds_ = ToSecondsSince1970(local).value_or(UtcSecondsOf(local) - offsetMinutes_ * 60);
  setAt_ = InstalledClock().Now();
}

DateTime FakeLocalTime::Now() const {
  // Whole seconds only; the milliseconds left over are cut off.
  int64_t elapsed = (InstalledClock().Now() - setAt_).count() / 1000;
  return *FromSecondsSince1970(nowSeconds_ + elapsed);
}

std::optional<int64_t> FakeLocalTime::ToSecondsSince1970(const DateTime& local) const {
  if (!IsValidDateTime(local)) return std::nullopt;
  int64_t wall = UtcSecondsOf(local);
  // Try the standard offset first, then the daylight one; a wall time in the
  // spring gap matches neither and does not exist.
  for (int extra : {0, 3600}) {
    // With offset 60 and daylight saving, 12:00 on 1 July first tries 11:00 UTC, where the offset
    // is 120 minutes, then 10:00 UTC, which fits. In the repeated autumn hour both fit and the
    // standard one, the later instant, wins.
    int64_t utc = wall - offsetMinutes_ * 60 - extra;
    if (OffsetSecondsAt(utc) == offsetMinutes_ * 60 + extra) return utc;
  }
  return std::nullopt;
}

std::optional<DateTime> FakeLocalTime::FromSecondsSince1970(int64_t seconds) const {
  return UtcDateTimeOf(seconds + OffsetSecondsAt(seconds));
}

}  // namespace csu::ui
