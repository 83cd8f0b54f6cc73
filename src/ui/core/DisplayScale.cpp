#include "ui/core/DisplayScale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace csu::ui {

namespace {

constexpr int kLargestScale = 4;

int WholeFactor(double value) {
  // Compared before rounding: a number past what lround takes (1e308, or
  // infinity) is above the largest factor too.
  if (!(value < kLargestScale)) return kLargestScale;
  return static_cast<int>(std::clamp<long>(std::lround(value), 1, kLargestScale));
}

std::optional<int> ScaleFromVariables(const char* camsetuiScale, const char* gdkScale,
                                      const char* qtScaleFactor) {
  for (const char* v : {camsetuiScale, gdkScale, qtScaleFactor}) {
    if (!v) continue;
    if (auto n = PlainPositiveNumber(v)) return WholeFactor(*n);
  }
  return std::nullopt;
}

// What the variables ask for: -1 not read yet, 0 none.
std::atomic<int> fromVariables{-1};
std::atomic<int> overridden{0};
std::atomic<double> desktopDpi{0};

int VariablesScale() {
  int s = fromVariables.load();
  if (s < 0) {
    s = ScaleFromVariables(std::getenv("CAMSETUI_SCALE"), std::getenv("GDK_SCALE"),
                           std::getenv("QT_SCALE_FACTOR"))
            .value_or(0);
    // Storing 0 for none also spares later calls the environment lookup.
    fromVariables.store(s);
  }
  return s;
}

}  // namespace

std::optional<double> PlainPositiveNumber(std::string_view text) {
  std::size_t at = 0;
  bool nonZero = false;
  auto digits = [&] {
    std::size_t n = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++n) {
      if (text[at] != '0') nonZero = true;
    }
    return n;
  };
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0 || !nonZero) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  // strtod reads this grammar as it stands; out of range it gives infinity,
  // or zero for a positive number too small for a double.
  const double v = std::strtod(std::string(text).c_str(), nullptr);
  return v > 0 ? v : std::numeric_limits<double>::denorm_min();
}

int ChooseDisplayScale(const char* camsetuiScale, const char* gdkScale, const char* qtScaleFactor,
                       double dpi) {
  if (auto s = ScaleFromVariables(camsetuiScale, gdkScale, qtScaleFactor)) return *s;
  if (dpi > 0) return WholeFactor(dpi / 96.0);
  return 1;
}

int DisplayScale() {
  if (int s = overridden.load(); s != 0) return s;
  if (int s = VariablesScale(); s != 0) return s;
  // Asked for every control laid out and painted: the variables are read once.
  const double dpi = desktopDpi.load();
  return dpi > 0 ? WholeFactor(dpi / 96.0) : 1;
}

void SetDisplayScale(int s) {
  // The clamp keeps the stored value off 0, which means no override.
  overridden.store(std::clamp(s, 1, kLargestScale));
}

void SetDesktopDpi(double dpi) {
  desktopDpi.store(dpi);
}

void ResetDisplayScale() {
  // The desktop's resolution is kept; only the override and the cached variables go.
  overridden.store(0);
  fromVariables.store(-1);
}

}  // namespace csu::ui
