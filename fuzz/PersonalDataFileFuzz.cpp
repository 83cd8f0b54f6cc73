// The kind-4 personal-function file: whatever it holds, a file that loads
// saves back to the same bytes, and one that does not load changes nothing.
#include "FuzzCheck.h"
#include "personal/model/PersonalFunctionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  DataFileResult r = DecodeDataFile({data, size});
  if (r.error != ErrorNumber::None) {
    FUZZ_CHECK(r.data.empty());
    return 0;
  }
  FUZZ_CHECK(r.data.size() + kDataFileHeaderSize == size);
  PersonalFunctionData holder = PersonalFunctionData::MakeData(r.data);
  DataFileEncoding saved = EncodeDataFile(holder);
  FUZZ_CHECK(saved.error == ErrorNumber::None);
  FUZZ_CHECK(saved.image.size() == size);
  FUZZ_CHECK(std::equal(saved.image.begin(), saved.image.end(), data));
  holder.ApplyDefaults();
  FUZZ_CHECK(EncodeDataFile(holder).error == ErrorNumber::None);
  return 0;
}
