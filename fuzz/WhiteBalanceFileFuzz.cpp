// The white-balance file.
#include "FuzzCheck.h"
#include "whitebalance/model/WhiteBalanceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  WhiteBalanceFileResult r = DecodeWhiteBalanceFile({data, size});
  if (r.error == ErrorNumber::None) {
    FUZZ_CHECK(size >= kWhiteBalanceFileSize);
    WhiteBalanceRecord record;
    record.data = r.data;
    FUZZ_CHECK(WhiteBalanceRecord::FromBytes(record.ToBytes()) == record);
  }
  return 0;
}
