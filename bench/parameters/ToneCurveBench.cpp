/*
 * Times the tone-curve computations, from one channel's tables up to a redraw of the whole plot,
 * and the decoding of two kinds of settings file. The same eight point values feed the
 * single-channel cases and, shifted per channel, the redraw. Cases that depend on the display
 * levels request them before their loop, so that the one-off computation stays out of the figures;
 * another case times that kind of computation by itself.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "camera/ByteOrder.h"
#include "parameters/model/ParameterSetFile.h"
#include "parameters/model/ToneCurveFile.h"
#include "parameters/model/ToneCurvePlot.h"
#include "parameters/model/ToneCurveTables.h"

namespace csu {
namespace {

const ChannelPoints kPoints = {9000, 4000, 24000, 30000, 41000, 47000, 60000, 61000};

// What a channel costs when the dialog redraws: the curve, then its display.
void BM_CurveAndDisplayTable(benchmark::State& state) {
  DisplayInputLevels();  // computed once per process, outside the loop
  for (auto _ : state) {
    CurveTable s = ComputeCurveTable(kPoints);
    benchmark::DoNotOptimize(ComputeDisplayTable(s));
  }
}
BENCHMARK(BM_CurveAndDisplayTable)->Unit(benchmark::kMicrosecond);

void BM_CurveTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ComputeCurveTable(kPoints));
}
BENCHMARK(BM_CurveTable)->Unit(benchmark::kMicrosecond);

// The one-off cost that DisplayInputLevels() saves every later redraw.
void BM_DisplayPositionsUncached(benchmark::State& state) {
  // The long factor below is 1/4095, so the exponent runs from 0 at i = 0 to logRange at i = 4095.
  // The value thus climbs from 16 to 16 * 255.9375 = 4095.
  const long double logRange = std::log10(255.9375L);
  for (auto _ : state) {
    unsigned sum = 0;
    for (int i = 0; i < kCurveLevels; ++i)
      sum += static_cast<unsigned>(16.0L * std::pow(10.0L, i * logRange * 0.0002442002442002442L));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DisplayPositionsUncached)->Unit(benchmark::kMicrosecond);

// A full redraw with all three channels: grid, three curves, planes, points.
void BM_PlotRedrawAllChannels(benchmark::State& state) {
  CurvePoints points{};
  // Shifts every second value by 1000 per channel so the three curves differ: 4000 becomes 4000,
  // 5000 and 6000. The largest, 61000 + 2000, still fits 16 bits.
  for (size_t c = 0; c < 3; ++c)
    for (size_t i = 0; i < 8; ++i)
      points[8 * c + i] = static_cast<uint16_t>(kPoints[i] + 1000 * c * (i % 2));
  ToneCurvePlot plot;
  DisplayInputLevels();
  for (auto _ : state) {
    plot.Redraw(points, true, PlotChannel::Rgb);
    benchmark::DoNotOptimize(plot.Bitmap().Pixels().data());
  }
}
BENCHMARK(BM_PlotRedrawAllChannels)->Unit(benchmark::kMicrosecond);

void BM_DecodeToneCurveFile(benchmark::State& state) {
  // A hundred zero bytes, except that the big-endian store makes byte 3 a 1.
  std::vector<uint8_t> file(100);
  bytes::StoreU32BE(file, 0, 1);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeToneCurveFile(file));
}
BENCHMARK(BM_DecodeToneCurveFile);

void BM_DecodeParameterSetFile(benchmark::State& state) {
  auto file = EncodeParameterSetFile({1, -1, 0});
  for (auto _ : state) benchmark::DoNotOptimize(DecodeParameterSetFile(file));
}
BENCHMARK(BM_DecodeParameterSetFile);

}  // namespace
}  // namespace csu
