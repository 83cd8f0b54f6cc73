// The developing-parameter file.
#include <cstring>

#include "FuzzCheck.h"
#include "parameters/model/ParameterSetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  ParameterSetFileResult r = DecodeParameterSetFile({data, size});
  if (r.error == ErrorNumber::None) {
    FUZZ_CHECK(size >= kParameterSetFileSize);
    auto image = EncodeParameterSetFile(r.values);
    FUZZ_CHECK(std::memcmp(image.data(), data, image.size()) == 0);
  }
  return 0;
}
