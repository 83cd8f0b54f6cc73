// The developing-parameter file: the first 8 bytes are the file, and what
// they hold is written back unchanged.
#include <cstring>

#include "SettingsFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  auto f = FuzzSettingsFile(FileKind::DevelopParameters, data, size);
  if (f) FUZZ_CHECK(std::memcmp(f->image.data(), data, f->image.size()) == 0);
  return 0;
}
