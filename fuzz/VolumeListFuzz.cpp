// The volume list that the host writes into the memory stream.
#include <cstring>

#include "FuzzCheck.h"
#include "entry/VolumeList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  csu::VolumeList list;
  const bool parsed = list.Parse(data, size);
  if (!parsed) {
    FUZZ_CHECK(list.Count() == 0);
    return 0;
  }
  size_t names = 0;
  for (size_t i = 0; i < list.Count(); ++i) names += list.Entry(i)->name.size() + 13;
  FUZZ_CHECK(names + 4 <= size);
  FUZZ_CHECK(list.Entry(list.Count()) == nullptr);
  return 0;
}
