/*
 * Checks the tone curve file format, the packed record for the camera and the lookup tables
 * computed from curve points. The file and record tests build bytes or points with a pattern that
 * gives away a wrong offset or order, then pass them through the coder and back. The table tests
 * begin with simple and degenerate curves. Random curves are then compared with two references:
 * LevelByLevel in single precision, which must agree exactly, and a SciPy spline run as a separate
 * process, which may differ by one level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "camera/ByteOrder.h"
#include "parameters/model/ToneCurveFile.h"
#include "parameters/model/ToneCurveTables.h"

namespace csu {
namespace {

// Point i is 1000 * (i + 1), stored big-endian in the 32-bit word at offset 4 + 4i. The loop stops
// where a word would pass the end: 100 bytes hold 24 points, while 99 bytes hold 23 and leave
// three zero bytes.
std::vector<uint8_t> ToneFile(uint32_t version, size_t size) {
  std::vector<uint8_t> b(size);
  if (size >= 4) bytes::StoreU32BE(b, 0, version);
  for (size_t i = 0; i < 24 && 8 + 4 * i <= size; ++i)
    bytes::StoreU32BE(b, 4 + 4 * i, 1000 * (i + 1));
  return b;
}

// A longer file is accepted and its extra bytes ignored, but one byte too few is a load error.
// Version 0x01000000 is stored as 01 00 00 00, a little-endian 1, and must be refused as an
// unknown version.
TEST(ToneCurveFile, SizesAndVersions) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ErrorNumber error;
  } cases[] = {
      {"100 bytes", ToneFile(1, 100), ErrorNumber::None},
      {"200 bytes", ToneFile(1, 200), ErrorNumber::None},
      {"99 bytes", ToneFile(1, 99), ErrorNumber::FileLoad},
      {"empty", {}, ErrorNumber::FileLoad},
      {"version 2", ToneFile(2, 100), ErrorNumber::UnsupportedVersion},
      {"version 1 little-endian", ToneFile(0x01000000, 100), ErrorNumber::UnsupportedVersion},
  };
  for (const Case& c : cases) {
    ToneCurveFileResult r = DecodeToneCurveFile(c.bytes);
    EXPECT_EQ(r.error, c.error) << c.name;
    if (c.error == ErrorNumber::None) {
      EXPECT_EQ(r.points[0], 1000) << c.name;
      EXPECT_EQ(r.points[23], 24000) << c.name;
    }
  }
  auto high = ToneFile(1, 100);
  // Offset 4 is the first point's word. Its value, 131071, does not fit 16 bits and must come out
  // as 65535.
  bytes::StoreU32BE(high, 4, 0x0001FFFF);
  EXPECT_EQ(DecodeToneCurveFile(high).points[0], 65535);
}

TEST(ToneCurveFile, WritesVersionOneAndThePointsInTheLowHalves) {
  CurvePoints points{};
  // The largest product kept is 2731 * 22 = 60082, so the cast loses nothing; the last point is
  // then set to the 16-bit maximum.
  for (size_t i = 0; i < points.size(); ++i) points[i] = static_cast<uint16_t>(2731 * i);
  points[23] = 65535;
  const auto file = EncodeToneCurveFile(points);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 4),
            (std::vector<uint8_t>{0, 0, 0, 1}));
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()),
            (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
  const ToneCurveFileResult back = DecodeToneCurveFile(file);
  EXPECT_EQ(back.error, ErrorNumber::None);
  EXPECT_EQ(back.points, points);
}

// With points 1 to 24, the even index goes to the low half of a word and the odd one to the high
// half: word 11 holds points 23 (0x17) and 24 (0x18). Blue starts at index 16, after two channels
// of eight values, hence 17.
TEST(ToneCurveRecord, PointsPackTwoToAWordInRecordOrder) {
  CurvePoints points{};
  for (size_t i = 0; i < points.size(); ++i) points[i] = static_cast<uint16_t>(i + 1);
  ToneCurvePointWords w = PackPointWords(points);
  EXPECT_EQ(w[0], 0x00020001u);
  EXPECT_EQ(w[11], 0x00180017u);
  ToneCurveRecord r{.curveNumber = 2, .registered = 1, .points = points};
  ToneCurveRecord back = ToneCurveRecord::FromWords(r.ToWords());
  EXPECT_EQ(back.points, points);
  EXPECT_EQ(back.curveNumber, 2u);
  EXPECT_EQ(PointsOfChannel(points, CurveChannel::Blue)[0], 17);
}

TEST(ToneCurveTables, DiagonalPointsGiveTheIdentity) {
  // The values are x, y pairs. Equal pairs scale to equal levels, such as 16384 to 1023 on both
  // axes, so the knots lie on the diagonal and the spline has no curvature.
  CurveTable s = ComputeCurveTable({16384, 16384, 32768, 32768, 49152, 49152, 57344, 57344});
  for (int x = 0; x < kCurveLevels; ++x) ASSERT_EQ(s[x], x) << x;
  CurveTable t = ComputeDisplayTable(s);
  EXPECT_EQ(t[0], 16);  // display position 0 shows input level 16
  EXPECT_GE(t[4095], 4094);
  EXPECT_EQ(t[4095], DisplayInputLevels()[4095]);
  for (int i = 1; i < kCurveLevels; ++i) ASSERT_GE(t[i], t[i - 1]) << i;
}

// Repeated or falling x positions give knot spans of zero or negative width, where a spline
// formula can yield infinities or NaN. The tables must still hold valid levels.
TEST(ToneCurveTables, DegeneratePointsStayInRange) {
  const ChannelPoints cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0},                            // all on the first knot
      {0, 65535, 0, 65535, 0, 65535, 0, 65535},            // vertical at 0
      {65535, 0, 65535, 65535, 65535, 0, 65535, 65535},    // all on the last knot's x
      {10000, 0, 20000, 65535, 30000, 0, 40000, 65535},    // wild swings
      {40000, 0, 30000, 65535, 20000, 100, 10000, 65535},  // falling x
      {1, 1, 1, 1, 2, 2, 65535, 65535},
  };
  for (const ChannelPoints& p : cases) {
    CurveTable s = ComputeCurveTable(p);
    for (int x = 0; x < kCurveLevels; ++x) ASSERT_LE(s[x], 4095) << x;
    CurveTable t = ComputeDisplayTable(s);
    for (int i = 0; i < kCurveLevels; ++i) ASSERT_LE(t[i], 4095);
  }
}

// The expected positions fit 4095 * ln(level / 16) / ln(4095 / 16), truncated: 1000 gives 4.1352 /
// 5.5449 * 4095 = 3053.9, so 3053. Levels below 16 and above 4095 are held at the ends.
TEST(ToneCurveTables, LogPosition) {
  struct Case {
    int level, position;
  } cases[] = {{0, 0}, {15, 0}, {16, 0}, {17, 44}, {1000, 3053}, {4095, 4095}, {100000, 4095}};
  for (const Case& c : cases) EXPECT_EQ(LogPosition(c.level), c.position) << c.level;
  // Where the display shows level v, LogPosition places v within a step.
  for (int i : {0, 100, 2000, 4000}) {
    // Whole levels are coarse at the low end, where 16 and 17 lie 44 positions apart, so the way
    // back can miss i by part of such a step.
    const int level = DisplayInputLevels()[i];
    EXPECT_LE(std::abs(LogPosition(level) - i), 30) << i;
  }
}

// The curve table computed level by level, each level with its own
// bisection, as the camera's curve is defined.
CurveTable LevelByLevel(const ChannelPoints& p) {
  // Six knots: the four given points between fixed ends at (0, 0) and (4095, 4095). y2 ends up as
  // the second derivatives; u holds the right-hand side during elimination.
  float x[6], y[6], y2[6], u[6] = {};
  x[0] = y[0] = 0;
  for (int i = 0; i < 4; ++i) {
    x[i + 1] = static_cast<float>(uint32_t{p[2 * i]} * 4095u / 65535u);
    y[i + 1] = static_cast<float>(uint32_t{p[2 * i + 1]} * 4095u / 65535u);
  }
  x[5] = y[5] = 4095;
  y2[0] = 0;
  // Forward elimination of the tridiagonal system. Until the backward pass below, y2[i] is an
  // elimination factor and not yet a derivative. Coinciding knots divide by zero here, and the
  // result travels on to the clamp.
  for (int i = 1; i < 5; ++i) {
    float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    float q = sig * y2[i - 1] + 2.0f;
    y2[i] = (sig - 1.0f) / q;
    u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    u[i] = (6.0f * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / q;
  }
  y2[5] = 0;
  // Runs downwards because y2[k] needs the finished y2[k + 1]; y2[5] = 0 is the natural end
  // condition that starts it.
  for (int k = 4; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
  CurveTable s{};
  for (int level = 0; level < 4096; ++level) {
    float xv = static_cast<float>(level);
    int lo = 0, hi = 5;
    while (hi - lo > 1) {
      int k = (hi + lo) >> 1;
      // The strict comparison puts a level equal to a knot into the stretch that ends there: with
      // x[1] = 1023, level 1023 gives lo = 0, hi = 1. When x falls, the result depends on the
      // order of these probes.
      if (x[k] < xv)
        lo = k;
      else
        hi = k;
    }
    float h = x[hi] - x[lo], a = (x[hi] - xv) / h, b = (xv - x[lo]) / h;
    float v = a * y[lo] + b * y[hi] +
              ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (h * h) * 0.16666667f;
    // Written as a negation so that NaN, which fails every ordered comparison, also becomes 0
    // before the cast to an integer.
    if (!(v >= 0)) v = 0;
    if (v > 4095) v = 4095;
    s[static_cast<size_t>(level)] = static_cast<uint16_t>(v);
  }
  return s;
}

TEST(ToneCurveTables, StretchwiseEvaluationEqualsLevelByLevel) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> value(0, 65535);
  std::uniform_int_distribution<int> few(0, 3);  // repeats and extremes
  for (int round = 0; round < 2000; ++round) {
    ChannelPoints p{};
    // Odd rounds draw from the full range. Even rounds draw only 0, 21845, 43690 and 65535, which
    // makes coinciding knots frequent.
    for (uint16_t& v : p)
      v = static_cast<uint16_t>(round % 2 ? value(random) : few(random) * 21845);
    if (round % 3 == 0) std::sort(p.begin(), p.end());
    CurveTable expected = LevelByLevel(p);
    CurveTable s = ComputeCurveTable(p);
    for (int x = 0; x < kCurveLevels; ++x)
      ASSERT_EQ(s[x], expected[x]) << "round " << round << " level " << x;
  }
}

// Runs the SciPy helper on the knot sets; false when SciPy is missing.
bool ReferenceSplines(const std::vector<std::array<float, 12>>& knotSets,
                      std::vector<std::vector<double>>& out, std::string& why) {
  const std::string script =
      std::string(CAMSETUI_SOURCE_DIR) + "/tests/parameters/natural_spline.py";
  // The process id keeps test processes that run at the same time from sharing files.
  const std::string base = ::testing::TempDir() + "csu-spline-" + std::to_string(::getpid());
  {
    std::ofstream in(base + ".in");
    for (const auto& k : knotSets) {
      for (float v : k) in << v << ' ';
      in << '\n';
    }
  }
  // The system's interpreter first: a private one earlier in PATH may lack SciPy.
  int status = -1;
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string command = std::string(python) + " '" + script + "' '" + base + ".in' '" +
                                base + ".out' 2>'" + base + ".err'";
    status = std::system(command.c_str());
    // Exit status 77 stands for missing SciPy and 127 is the shell's "command not found"; both
    // move on to the next interpreter. Another exit status ends the search, so a real failure is
    // not hidden by a second try.
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) != 77 &&
        WEXITSTATUS(status) != 127)
      break;
  }
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) == 77 ||
      WEXITSTATUS(status) == 127) {
    why = "no python3 with SciPy (Debian package python3-scipy) is available";
    return false;
  }
  // A failure of the helper is recorded without returning, so the files are still removed and the
  // caller goes on to its size check.
  if (WEXITSTATUS(status) != 0) {
    std::ifstream err(base + ".err");
    ADD_FAILURE() << "the spline helper failed: "
                  << std::string(std::istreambuf_iterator<char>(err), {});
  }
  std::remove((base + ".err").c_str());
  std::ifstream result(base + ".out");
  std::string line;
  while (std::getline(result, line)) {
    std::istringstream values(line);
    out.emplace_back(std::istream_iterator<double>(values), std::istream_iterator<double>());
  }
  std::remove((base + ".in").c_str());
  std::remove((base + ".out").c_str());
  return true;
}

TEST(ToneCurveTables, MatchesADoublePrecisionNaturalSplineWithinOneLevel) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> value(0, 65535);
  std::vector<ChannelPoints> pointSets;
  std::vector<std::array<float, 12>> knotSets;
  while (pointSets.size() < 8) {
    ChannelPoints p{};
    for (uint16_t& v : p) v = static_cast<uint16_t>(value(random));
    std::sort(p.begin(), p.end());  // only the x order matters; ys may be anything
    for (int i = 1; i < 8; i += 2) p[i] = static_cast<uint16_t>(value(random));
    std::array<float, 12> k{0, 0};
    bool increasing = true;
    float previous = 0;
    for (int i = 0; i < 4; ++i) {
      k[2 + 2 * i] = static_cast<float>(uint32_t{p[2 * i]} * 4095u / 65535u);
      k[3 + 2 * i] = static_cast<float>(uint32_t{p[2 * i + 1]} * 4095u / 65535u);
      increasing = increasing && k[2 + 2 * i] > previous;
      previous = k[2 + 2 * i];
    }
    k[10] = k[11] = 4095;
    // Tested after scaling, because different 16-bit values can share a level: 100 and 101 both
    // become 6. A rejected set is drawn again until eight are found.
    if (!increasing || previous >= 4095) continue;
    pointSets.push_back(p);
    knotSets.push_back(k);
  }
  std::vector<std::vector<double>> reference;
  std::string why;
  if (!ReferenceSplines(knotSets, reference, why)) GTEST_SKIP() << why;
  ASSERT_EQ(reference.size(), pointSets.size());
  for (size_t set = 0; set < pointSets.size(); ++set) {
    ASSERT_EQ(reference[set].size(), 4096u);
    CurveTable s = ComputeCurveTable(pointSets[set]);
    for (int x = 0; x < kCurveLevels; ++x) {
      double r = reference[set][x];
      r = std::isnan(r) || r < 0 ? 0 : r > 4095 ? 4095 : r;
      // Single and double precision may fall on either side of a whole number: 99.9999 and
      // 100.0001 truncate to 99 and 100.
      ASSERT_LE(std::abs(s[x] - std::trunc(r)), 1.0) << "set " << set << " level " << x;
    }
  }
}

}  // namespace
}  // namespace csu
