/*
 * Works out one whole pixel factor from an override, the environment or the desktop's font
 * resolution, in that order. DisplayScale uses stored atomics, while ChooseDisplayScale applies
 * the same rule to values passed in, without the override.
 */
#include "ui/core/DisplayScale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace csu::ui {

namespace {

constexpr int kLargestScale = 4;

int WholeFactor(double value) {
  // 144 dpi gives 1.5 and so 2; 120 dpi gives 1.25 and so 1. Small values such as 0.3 are raised
  // to 1.
  return static_cast<int>(std::clamp<long>(std::lround(value), 1, kLargestScale));
}

std::optional<double> PositiveNumber(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // The whole text must be a number, so "2x" is refused, as are "inf" and "nan".
  if (*end != '\0' || !std::isfinite(v) || v <= 0) return std::nullopt;
  return v;
}

std::optional<int> ScaleFromVariables(const char* camsetuiScale, const char* gdkScale,
                                      const char* qtScaleFactor) {
  for (const char* v : {camsetuiScale, gdkScale, qtScaleFactor}) {
    // An unusable value does not end the search: "0" in the first variable lets the second decide.
    if (auto n = PositiveNumber(v)) return WholeFactor(*n);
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

int ChooseDisplayScale(const char* camsetuiScale, const char* gdkScale, const char* qtScaleFactor,
                       double dpi) {
  if (auto s = ScaleFromVariables(camsetuiScale, gdkScale, qtScaleFactor)) return *s;
  if (std::isfinite(dpi) && dpi > 0) return WholeFactor(dpi / 96.0);
  return 1;
}

int DisplayScale() {
  if (int s = overridden.load(); s != 0) return s;
  if (int s = VariablesScale(); s != 0) return s;
  // Asked for every control laid out and painted: the variables are read once.
  const double dpi = desktopDpi.load();
  return std::isfinite(dpi) && dpi > 0 ? WholeFactor(dpi / 96.0) : 1;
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
