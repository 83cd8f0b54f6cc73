#pragma once

#include <cstdint>
#include <optional>

namespace csu::ui {

// A calendar date and time of day in the PC's local time.
struct DateTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The PC's local time and its conversion to and from seconds since 1970 (UTC),
// with the local daylight-saving rules.
class LocalTime {
 public:
  virtual ~LocalTime() = default;
  virtual DateTime Now() const = 0;
  // nullopt for a date-time that does not exist or cannot be represented.
  virtual std::optional<int64_t> ToSecondsSince1970(const DateTime& local) const = 0;
  virtual std::optional<DateTime> FromSecondsSince1970(int64_t seconds) const = 0;
};

// The system's local time zone (TZ and the zone database).
class SystemLocalTime final : public LocalTime {
 public:
  DateTime Now() const override;
  std::optional<int64_t> ToSecondsSince1970(const DateTime& local) const override;
  std::optional<DateTime> FromSecondsSince1970(int64_t seconds) const override;
};

// Calendar helpers on the proleptic Gregorian calendar.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDateTime(const DateTime& dt);
// Seconds since 1970 of a date-time taken as UTC (no validation).
int64_t UtcSecondsOf(const DateTime& dt);
DateTime UtcDateTimeOf(int64_t seconds);

}  // namespace csu::ui
