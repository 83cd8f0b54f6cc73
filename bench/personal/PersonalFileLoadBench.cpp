/*
 * Times loading and saving a personal-function values file through the real file system, each on
 * its own temporary file that is removed when the benchmark function returns.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "personal/model/PersonalFunctionFile.h"
#include "ui/system/FileSystem.h"

namespace csu {
namespace {

// A file in the temporary folder for the length of one benchmark.
struct TempFile {
  // Only builds the path and creates nothing. The process id in front keeps simultaneous runs
  // apart: process 4321 gets "4321-bench.pfd".
  explicit TempFile(const char* name)
      : path((std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name))
                 .string()) {}
  ~TempFile() { std::filesystem::remove(path); }
  std::string path;
};

void BM_LoadValuesFileFromDisk(benchmark::State& state) {
  ui::RealFileSystem files;
  TempFile file("-bench.pfd");
  PersonalFunctionValues v;
  ApplyDefaults(v);
  if (SaveValuesFile(files, file.path, v) != ErrorNumber::None) state.SkipWithError("cannot write");
  // After SkipWithError this loop makes no pass, so a file that was not written is never timed.
  for (auto _ : state) benchmark::DoNotOptimize(LoadValuesFile(files, file.path));
}
BENCHMARK(BM_LoadValuesFileFromDisk)->Unit(benchmark::kMicrosecond);

void BM_SaveValuesFileToDisk(benchmark::State& state) {
  ui::RealFileSystem files;
  TempFile file("-bench-save.pfd");
  PersonalFunctionValues v;
  for (auto _ : state) benchmark::DoNotOptimize(SaveValuesFile(files, file.path, v));
}
BENCHMARK(BM_SaveValuesFileToDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace csu
