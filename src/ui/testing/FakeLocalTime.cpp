#include "ui/testing/FakeLocalTime.h"

namespace csu::ui {

namespace {

// The last Sunday of the month at that hour (UTC), in seconds since 1970.
int64_t LastSundayUtc(int year, int month, int hourUtc) {
  const int64_t lastDay = UtcSecondsOf({year, month, DaysInMonth(year, month), 0, 0, 0}) / 86400;
  const int weekday = static_cast<int>(((lastDay % 7) + 11) % 7);  // 0 = Sunday
  return (lastDay - weekday) * 86400 + hourUtc * 3600;
}

}  // namespace

FakeLocalTime::FakeLocalTime(int utcOffsetMinutes, bool europeanDaylightSaving)
    : offsetMinutes_(utcOffsetMinutes), dst_(europeanDaylightSaving) {
  SetNow({2004, 1, 1, 0, 0, 0});
}

int FakeLocalTime::OffsetSecondsAt(int64_t utc) const {
  int offset = offsetMinutes_ * 60;
  if (dst_) {
    int year = UtcDateTimeOf(utc).year;
    if (utc >= LastSundayUtc(year, 3, 1) && utc < LastSundayUtc(year, 10, 1)) offset += 3600;
  }
  return offset;
}

void FakeLocalTime::SetNow(const DateTime& local) {
  nowSeconds_ = ToSecondsSince1970(local).value_or(UtcSecondsOf(local) - offsetMinutes_ * 60);
  setAt_ = InstalledClock().Now();
}

DateTime FakeLocalTime::Now() const {
  int64_t elapsed = (InstalledClock().Now() - setAt_).count() / 1000;
  return *FromSecondsSince1970(nowSeconds_ + elapsed);
}

std::optional<int64_t> FakeLocalTime::ToSecondsSince1970(const DateTime& local) const {
  if (!IsValidDateTime(local)) return std::nullopt;
  int64_t wall = UtcSecondsOf(local);
  // Try the standard offset first, then the daylight one; a wall time in the
  // spring gap matches neither and does not exist.
  for (int extra : {0, 3600}) {
    int64_t utc = wall - offsetMinutes_ * 60 - extra;
    if (OffsetSecondsAt(utc) == offsetMinutes_ * 60 + extra) return utc;
  }
  return std::nullopt;
}

std::optional<DateTime> FakeLocalTime::FromSecondsSince1970(int64_t seconds) const {
  return UtcDateTimeOf(seconds + OffsetSecondsAt(seconds));
}

}  // namespace csu::ui
