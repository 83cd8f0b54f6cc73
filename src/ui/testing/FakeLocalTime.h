#pragma once

#include <cstdint>
#include <optional>

#include "ui/core/Clock.h"
#include "ui/system/LocalTime.h"

namespace csu::ui {

// A local time for tests: a fixed UTC offset and, optionally, the European
// daylight-saving rule (one hour more from the last Sunday of March 01:00 UTC to
// the last Sunday of October 01:00 UTC). Now() is the time set with SetNow,
// moved on by the installed clock since then.
class FakeLocalTime final : public LocalTime {
 public:
  explicit FakeLocalTime(int utcOffsetMinutes = 0, bool europeanDaylightSaving = false);
  void SetNow(const DateTime& local);
  DateTime Now() const override;
  std::optional<int64_t> ToSecondsSince1970(const DateTime& local) const override;
  std::optional<DateTime> FromSecondsSince1970(int64_t seconds) const override;

 private:
  int OffsetSecondsAt(int64_t utcSeconds) const;
  int offsetMinutes_;
  bool dst_;
  int64_t nowSeconds_ = 0;
  Milliseconds setAt_{0};
};

}  // namespace csu::ui
