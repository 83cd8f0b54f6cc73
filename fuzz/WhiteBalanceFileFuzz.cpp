// The white-balance file, and the slot record its words fill.
#include "SettingsFileFuzz.h"
#include "whitebalance/model/WhiteBalanceRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  auto f = FuzzSettingsFile(FileKind::WhiteBalance, data, size);
  if (f) {
    WhiteBalanceRecord record;
    record.data = f->file.whiteBalance;
    FUZZ_CHECK(WhiteBalanceRecord::FromBytes(record.ToBytes()) == record);
  }
  return 0;
}
