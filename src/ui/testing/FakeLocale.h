#pragma once

#include "ui/system/Locale.h"

namespace csu::ui {

// A locale for tests: the date order and clock it is given.
class FakeLocale final : public Locale {
 public:
  FakeLocale(DateOrder order = DateOrder::MonthDayYear, bool uses24Hour = true)
      : order_(order), h24_(uses24Hour) {}
  DateOrder Order() const override { return order_; }
  bool Uses24HourClock() const override { return h24_; }
  void Set(DateOrder order, bool uses24Hour) {
    order_ = order;
    h24_ = uses24Hour;
  }

 private:
  DateOrder order_;
  bool h24_;
};

}  // namespace csu::ui
