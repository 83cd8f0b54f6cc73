// The kind-4 personal-function file: whatever it holds, a file that loads
// saves back to the same bytes, one that does not load changes nothing, and
// its data with defaults applied still saves.
#include <algorithm>

#include "SettingsFileFuzz.h"
#include "personal/model/PersonalFunctionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  auto f = FuzzSettingsFile(FileKind::PersonalFunctionsKind4, data, size);
  if (!f) {
    FUZZ_CHECK(DecodeDataFile({data, size}).data.empty());
    return 0;
  }
  FUZZ_CHECK(f->file.data.size() + kDataFileHeaderSize == size);
  FUZZ_CHECK(f->image.size() == size);
  FUZZ_CHECK(std::equal(f->image.begin(), f->image.end(), data));
  f->file.data.ApplyDefaults();
  FUZZ_CHECK(EncodeDataFile(f->file.data).error == ErrorNumber::None);
  return 0;
}
