/*
 * Times DecodeWhiteBalanceFile on one 100-byte buffer, zero-filled and given a single big-endian
 * 32-bit value before the timed loop.
 */
#include <benchmark/benchmark.h>

#include "camera/ByteOrder.h"
#include "whitebalance/model/WhiteBalanceFile.h"

namespace csu {
namespace {

void BM_DecodeWhiteBalanceFile(benchmark::State& state) {
  std::vector<uint8_t> file(100);
  bytes::StoreU32BE(file, 0, 1);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeWhiteBalanceFile(file));
}
BENCHMARK(BM_DecodeWhiteBalanceFile);

}  // namespace
}  // namespace csu
