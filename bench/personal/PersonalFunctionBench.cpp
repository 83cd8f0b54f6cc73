/*
 * Times the in-memory side of the personal functions: the packed record, the two file images and
 * the comparison of camera data. Inputs are built before each loop, so only the conversion or
 * comparison is measured. CameraData supplies the synthetic entries for both the data-file and the
 * comparison case.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "camera/ByteOrder.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionFile.h"
#include "personal/model/PersonalFunctionRecord.h"

namespace csu {
namespace {

// Camera data with one entry per known function and nine values each.
std::vector<uint8_t> CameraData() {
  std::vector<uint8_t> d(2);
  bytes::StoreU16LE(d, 0, static_cast<uint16_t>(kDataFunctionNumbers.size()));
  for (uint16_t n : kDataFunctionNumbers) {
    const size_t at = d.size();
    // An entry is 14 bytes of header (seven words) and 18 of values (nine words), 32 in all, which
    // is also the header's first word.
    d.resize(at + 14 + 18);
    const uint16_t header[7] = {32, n, n, 1, 1, 0, 3};
    for (int f = 0; f < 7; ++f) bytes::StoreU16LE(d, at + 2 * f, header[f]);
    for (int k = 0; k < 9; ++k)
      bytes::StoreU16LE(d, at + 14 + 2 * k, static_cast<uint16_t>(n * 10 + k));
  }
  return d;
}

void BM_UnpackAndPackRecord(benchmark::State& state) {
  PersonalFunctionRecord r{};
  // The cast keeps the low byte: i = 37 gives 259, stored as 3.
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i * 7);
  for (auto _ : state) {
    PersonalFunctionValues v = UnpackRecord(r);
    // The packed record replaces r, so each pass unpacks the previous one's output.
    benchmark::DoNotOptimize(r = PackRecord(v));
  }
}
BENCHMARK(BM_UnpackAndPackRecord);

void BM_DecodeValuesFile(benchmark::State& state) {
  PersonalFunctionValues v;
  ApplyDefaults(v);
  auto image = EncodeValuesFile(v);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeValuesFile(image));
}
BENCHMARK(BM_DecodeValuesFile);

void BM_DecodeDataFile(benchmark::State& state) {
  auto image = EncodeDataFile(PersonalFunctionData::MakeData(CameraData())).image;
  for (auto _ : state) {
    DataFileResult r = DecodeDataFile(image);
    // Moving the data out empties r, which is why each pass decodes afresh.
    benchmark::DoNotOptimize(PersonalFunctionData::MakeData(std::move(r.data)));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_DecodeDataFile);

void BM_EqualData(benchmark::State& state) {
  // Built separately but with equal content, so no difference can end the comparison early.
  PersonalFunctionData a = PersonalFunctionData::MakeData(CameraData());
  PersonalFunctionData b = PersonalFunctionData::MakeData(CameraData());
  for (auto _ : state) benchmark::DoNotOptimize(PersonalFunctionData::EqualData(a, b));
}
BENCHMARK(BM_EqualData);

}  // namespace
}  // namespace csu
