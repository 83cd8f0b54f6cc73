#pragma once

#include <string>

namespace csu::ui {

enum class DateOrder { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };

// The user's date order and clock, as the LC_TIME category gives them.
class Locale {
 public:
  virtual ~Locale() = default;
  virtual DateOrder Order() const = 0;
  virtual bool Uses24HourClock() const = 0;
};

// Reads the date and time formats of the LC_TIME locale of the environment
// (LC_ALL, LC_TIME, LANG).
class SystemLocale final : public Locale {
 public:
  SystemLocale();
  DateOrder Order() const override { return order_; }
  bool Uses24HourClock() const override { return h24_; }
  // How a date format ("%d.%m.%Y") and a time format ("%I:%M:%S %p") are read.
  static DateOrder OrderOfFormat(const std::string& dateFormat);
  static bool Is24HourFormat(const std::string& timeFormat);

 private:
  DateOrder order_ = DateOrder::MonthDayYear;
  bool h24_ = true;
};

}  // namespace csu::ui
