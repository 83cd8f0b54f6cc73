// What the camera port itself costs around a host call that does nothing,
// and the parse of a two-volume list.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "camera/CameraPort.h"
#include "camera/VolumeList.h"

namespace {

uint32_t NoOpGetProperty(uint32_t, uint32_t, void*) {
  return 0;
}
uint32_t NoOpRecord(uint32_t, uint32_t, void*) {
  return 0;
}

// Lays the list out byte by byte: a 4-byte count, then for each volume 4 bytes from ab, 8 from
// sizes and the name. "CF1" takes 4 bytes with its terminator, so a volume takes 16 and the whole
// list 4 + 2 * 16 = 36. The integers are copied from memory, so they have the machine's own byte
// order.
const std::vector<uint8_t> kTwoVolumes = [] {
  std::vector<uint8_t> bytes;
  auto put = [&bytes](const void* p, size_t n) {
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  };
  const uint32_t count = 2;
  put(&count, 4);
  for (const char* name : {"CF1", "CF2"}) {
    const uint16_t ab[2] = {1, 0};
    const uint32_t sizes[2] = {3997696, 2781184};
    put(ab, 4);
    put(sizes, 8);
    // The + 1 copies the terminating NUL; no length is written, so it alone marks where a name
    // ends.
    put(name, std::strlen(name) + 1);
  }
  return bytes;
}();

// Plays the host's part: hands the whole list to the port's stream in one Write. The length goes
// by address, hence the local copy, and whatever error Write stores becomes the result.
uint32_t TwoVolumes(uint32_t, CsuMemoryStream* stream) {
  uint32_t error = 0;
  int32_t length = static_cast<int32_t>(kTwoVolumes.size());
  stream->Write(stream->state, kTwoVolumes.data(), &length, &error);
  return error;
}

std::array<CsuCameraFunction, CSU_FUNCTION_TABLE_SIZE> Table() {
  // The braces null every slot; only the three set below may be called.
  std::array<CsuCameraFunction, CSU_FUNCTION_TABLE_SIZE> t{};
  t[CSU_SLOT_GET_PROPERTY] = reinterpret_cast<CsuCameraFunction>(&NoOpGetProperty);
  t[CSU_SLOT_GET_PARAMETER_SET] = reinterpret_cast<CsuCameraFunction>(&NoOpRecord);
  t[CSU_SLOT_GET_VOLUME_LIST] = reinterpret_cast<CsuCameraFunction>(&TwoVolumes);
  return t;
}

void BM_GetCameraFlags(benchmark::State& state) {
  const auto table = Table();
  csu::CameraPort port(table.data(), 1, nullptr);
  uint32_t flags = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(port.GetCameraFlags(flags));
  }
}
BENCHMARK(BM_GetCameraFlags);

void BM_GetParameterSet(benchmark::State& state) {
  const auto table = Table();
  csu::CameraPort port(table.data(), 1, nullptr);
  csu::ParameterSetWords record{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(port.GetParameterSet(1, record));
  }
}
BENCHMARK(BM_GetParameterSet);

void BM_ParseTwoVolumes(benchmark::State& state) {
  for (auto _ : state) {
    csu::VolumeList list;
    benchmark::DoNotOptimize(list.Parse(kTwoVolumes.data(), kTwoVolumes.size()));
  }
}
BENCHMARK(BM_ParseTwoVolumes);

// The whole operation: stream creation, the host's writes, the parse.
void BM_GetVolumeListOfTwo(benchmark::State& state) {
  const auto table = Table();
  csu::CameraPort port(table.data(), 1, nullptr);
  for (auto _ : state) {
    // A new list for each pass, so its construction and destruction are timed too.
    csu::VolumeList list;
    benchmark::DoNotOptimize(port.GetVolumeList(list));
  }
}
BENCHMARK(BM_GetVolumeListOfTwo);

}  // namespace
