/*
 * Turns calendar fields into seconds since 1970 and back, along two separate paths. UTC times go
 * through a day number, computed with plain integer arithmetic over eras of 400 years, or 146097
 * days. Local times are handed to the C library, which applies the zone's rules.
 */
#include "ui/system/LocalTime.h"

#include <ctime>

namespace csu::ui {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the year before, so a leap day comes last in its
  // counted year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days before the month, counted from March: for 1 May the month index is 2 and (153 * 2 + 2) /
  // 5 = 61, March's 31 plus April's 30.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The era's last day, 146096, becomes 145999 and
  // so stays in year 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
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
  // Rounds down for times before 1970: -1 gives day -1 and a rest of 86399, which is 23:59:59 on
  // 1969-12-31.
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
  // mktime would carry 30 February over into March instead of failing, so such dates are turned
  // away first.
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

}  // namespace csu::ui
