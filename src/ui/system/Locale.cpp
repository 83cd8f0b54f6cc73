/*
 * Derives the date order and the 12 or 24 hour clock from the strftime patterns of the
 * environment's LC_TIME locale. The constructor reads both patterns once, so later changes to the
 * environment have no effect on the object.
 */
#include "ui/system/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <initializer_list>

namespace csu::ui {

SystemLocale::SystemLocale() {
  // A locale object of its own leaves the process's global locale untouched.
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  // The member defaults then stand: month first, 24 hours.
  if (!loc) return;
  order_ = OrderOfFormat(nl_langinfo_l(D_FMT, loc));
  h24_ = Is24HourFormat(nl_langinfo_l(T_FMT, loc));
  freelocale(loc);
}

DateOrder SystemLocale::OrderOfFormat(const std::string& f) {
  // Shorthands first; otherwise the order in which day, month and year appear.
  if (f.find("%D") != std::string::npos || f.find("%x") != std::string::npos)
    return DateOrder::MonthDayYear;
  if (f.find("%F") != std::string::npos) return DateOrder::YearMonthDay;
  auto pos = [&](std::initializer_list<const char*> keys) {
    std::size_t best = std::string::npos;
    for (const char* k : keys) best = std::min(best, f.find(k));
    return best;
  };
  std::size_t d = pos({"%d", "%e", "%-d", "%Od", "%Oe"});
  std::size_t m = pos({"%m", "%b", "%B", "%h", "%-m", "%Om"});
  std::size_t y = pos({"%Y", "%y", "%EY", "%Ey", "%C"});
  // A missing field has position npos, the largest value, and so sorts last. "%d.%m.%Y" gives 0, 3
  // and 6: day first.
  if (y < m && y < d) return DateOrder::YearMonthDay;
  if (d < m) return DateOrder::DayMonthYear;
  return DateOrder::MonthDayYear;
}

bool SystemLocale::Is24HourFormat(const std::string& f) {
  if (f.find("%I") != std::string::npos || f.find("%l") != std::string::npos ||
      f.find("%r") != std::string::npos || f.find("%p") != std::string::npos) {
    return false;
  }
  return true;
}

}  // namespace csu::ui
