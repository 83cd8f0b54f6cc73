// The kind-1 personal-function file, and the camera record it shares its
// words with.
#include <cstring>

#include "SettingsFileFuzz.h"
#include "personal/model/PersonalFunctionRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  auto f = FuzzSettingsFile(FileKind::PersonalFunctionsKind1, data, size);
  if (f) FUZZ_CHECK(std::memcmp(f->image.data(), data, f->image.size()) == 0);
  if (size >= 114) {
    PersonalFunctionRecord record;
    std::memcpy(record.data(), data, record.size());
    PersonalFunctionValues v = UnpackRecord(record);
    FUZZ_CHECK(v.words[0] == 0 && v.words[1] == 1);
    FUZZ_CHECK(UnpackRecord(PackRecord(v)) == v);
  }
  return 0;
}
