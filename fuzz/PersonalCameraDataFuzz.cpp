// The kind-4 data as a camera hands it over: every holder operation stays
// inside the buffer, copies compare equal, and the file conversion is
// reversible wherever it succeeds.
#include <vector>

#include "FuzzCheck.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  std::vector<uint8_t> bytes(data, data + size);
  PersonalFunctionData holder = PersonalFunctionData::MakeData(bytes);
  unsigned sum = 0;
  for (uint16_t n : kDataFunctionNumbers) {
    sum += holder.registered(n) + holder.active(n) + static_cast<unsigned>(holder.state(n));
    for (unsigned k = 0; k <= holder.valueCount(n) + 1; ++k) sum += holder.value(n, k).value_or(0);
  }
  (void)sum;

  PersonalFunctionData copy;
  FUZZ_CHECK(PersonalFunctionData::AssignData(copy, holder));
  FUZZ_CHECK(PersonalFunctionData::EqualData(copy, holder));
  copy.ApplyDefaults();
  PersonalFunctionData smaller = PersonalFunctionData::MakeData({0, 0});
  FUZZ_CHECK(PersonalFunctionData::AssignData(holder, smaller));  // in place, shrinking
  FUZZ_CHECK(holder.size() == 2);

  std::vector<uint8_t> image(kDataFileHeaderSize, 0);
  image[0] = image[4] = 1;
  image.insert(image.end(), bytes.begin(), bytes.end());
  const std::vector<uint8_t> original = image;
  if (ToFileOrder(image)) {
    FUZZ_CHECK(FromFileOrder(image));
    FUZZ_CHECK(image == original);
  }
  return 0;
}
