#include "parameters/model/ToneCurveTables.h"

#include <algorithm>
#include <cmath>

namespace csu {
namespace {

constexpr int kKnots = 6;
constexpr float kOneSixth = 0.16666667f;
constexpr double kInv4095 = 0.0002442002442002442;

// Second derivatives of the natural cubic spline through the knots, by one
// forward elimination over the inner knots and back substitution.
void SecondDerivatives(const float (&x)[kKnots], const float (&y)[kKnots], float (&y2)[kKnots]) {
  float u[kKnots] = {};
  y2[0] = u[0] = 0.0f;
  for (int i = 1; i < kKnots - 1; ++i) {
    const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const float p = sig * y2[i - 1] + 2.0f;
    y2[i] = (sig - 1.0f) / p;
    u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    u[i] = (6.0f * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
  }
  y2[kKnots - 1] = 0.0f;
  for (int k = kKnots - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

// The knot interval that the bisection picks for input level xv: start with
// the first and the sixth knot, halve while they are more than one apart, and
// move the lower end up whenever the middle knot lies below xv.
int Interval(const float (&x)[kKnots], float xv) {
  int lo = 0, hi = kKnots - 1;
  while (hi - lo > 1) {
    const int k = (hi + lo) >> 1;
    if (x[k] < xv)
      lo = k;
    else
      hi = k;
  }
  return lo;
}

}  // namespace

CurveTable ComputeCurveTable(const ChannelPoints& points) {
  float x[kKnots], y[kKnots], y2[kKnots];
  x[0] = y[0] = 0.0f;
  for (int i = 0; i < 4; ++i) {
    x[i + 1] = static_cast<float>(ScaleTo12Bits(points[2 * i]));
    y[i + 1] = static_cast<float>(ScaleTo12Bits(points[2 * i + 1]));
  }
  x[kKnots - 1] = y[kKnots - 1] = 4095.0f;
  SecondDerivatives(x, y, y2);

  // The bisection only compares the level with the four inner knots, whose x
  // values are whole numbers. Between two neighbouring knot values it picks
  // the same interval for every level, so it runs once per stretch and the
  // levels of a stretch are evaluated in one straight loop, in exactly the
  // same operations as level by level.
  int ends[5] = {static_cast<int>(x[1]), static_cast<int>(x[2]), static_cast<int>(x[3]),
                 static_cast<int>(x[4]), kCurveLevels - 1};
  std::sort(ends, ends + 5);

  CurveTable s{};
  int first = 0;
  for (int end : ends) {
    if (end < first) continue;
    const int lo = Interval(x, static_cast<float>(first));
    const int hi = lo + 1;
    // Repeated or falling knots give a zero or negative h; the resulting
    // infinities and NaNs are caught by the clamp below.
    const float xlo = x[lo], xhi = x[hi], ylo = y[lo], yhi = y[hi];
    const float y2lo = y2[lo], y2hi = y2[hi];
    const float h = xhi - xlo;
    const float hh = h * h;
    for (int level = first; level <= end; ++level) {
      const float xv = static_cast<float>(level);
      const float a = (xhi - xv) / h;
      const float b = (xv - xlo) / h;
      const float v =
          a * ylo + b * yhi + ((a * a * a - a) * y2lo + (b * b * b - b) * y2hi) * hh * kOneSixth;
      float clamped = v >= 0.0f ? v : 0.0f;  // also NaN
      clamped = clamped > 4095.0f ? 4095.0f : clamped;
      s[static_cast<size_t>(level)] = static_cast<uint16_t>(static_cast<int>(clamped));
    }
    first = end + 1;
  }
  return s;
}

const CurveTable& DisplayInputLevels() {
  static const CurveTable levels = [] {
    CurveTable t{};
    const long double logRange = std::log10(255.9375L);
    for (int i = 0; i < kCurveLevels; ++i) {
      const long double e =
          static_cast<long double>(i) * logRange * static_cast<long double>(kInv4095);
      long double level = std::trunc(16.0L * std::pow(10.0L, e));
      if (level > 4095.0L) level = 4095.0L;
      t[static_cast<size_t>(i)] = static_cast<uint16_t>(level);
    }
    return t;
  }();
  return levels;
}

CurveTable ComputeDisplayTable(const CurveTable& curve) {
  const CurveTable& levels = DisplayInputLevels();
  CurveTable t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = curve[levels[i]];
  return t;
}

int LogPosition(int level) {
  if (level < 16) return 0;
  static const double logRange = std::log10(255.9375);
  const double p = std::trunc(std::log10(level * 0.0625) * 4095.0 / logRange);
  return p > 4095.0 ? 4095 : static_cast<int>(p);
}

}  // namespace csu
