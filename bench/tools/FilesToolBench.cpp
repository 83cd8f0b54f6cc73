// The files tool's JSON reader and convert's path over it: the time grows
// with the input's length whatever its shape, so that the largest input read
// (64 MiB) is read or refused at once.
#include <benchmark/benchmark.h>

#include <string>

#include "parameters/model/ParameterModelResources.h"
#include "personal/model/PersonalFunctionModelResources.h"
#include "tools/camsetui-files/JsonReader.h"
#include "tools/camsetui-files/SettingsFile.h"
#include "tools/camsetui-files/SettingsJson.h"

namespace csu::files {
namespace {

// A developing-parameter object with n further keys, none of them known:
// convert reads it all and refuses the first.
std::string ObjectOfKeys(int64_t n) {
  std::string text = R"({"kind": "cps")";
  for (int64_t i = 0; i < n; ++i) text += ", \"key" + std::to_string(i) + "\": 0";
  return text + "}";
}

void BM_ObjectOfKeys(benchmark::State& state) {
  const std::string text = ObjectOfKeys(state.range(0));
  for (auto _ : state) {
    JsonParse parsed = ParseJson(text);
    benchmark::DoNotOptimize(FromJson(*parsed.value).error);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ObjectOfKeys)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The same object with its first key given once more at its end.
void BM_ObjectWithARepeatedKey(benchmark::State& state) {
  std::string text = ObjectOfKeys(state.range(0));
  text.insert(text.size() - 1, R"(, "key0": 1)");
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(text).fault.line);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ObjectWithARepeatedKey)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The largest file convert writes: 16 MiB of kind-4 data, in hexadecimal.
void BM_ConvertLargestPersonalFunctionFile(benchmark::State& state) {
  RegisterParameterModelResources();
  RegisterPersonalFunctionModelResources();
  std::string text = R"({"kind": "pfd", "modelKind": 4, "functions": [], "data": ")";
  text.append(2 * ((16u << 20) - 8), '0');
  text += "\"}";
  for (auto _ : state) {
    JsonParse parsed = ParseJson(text);
    FromJsonResult r = FromJson(*parsed.value);
    benchmark::DoNotOptimize(EncodeSettingsFile(*r.file));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ConvertLargestPersonalFunctionFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace csu::files
