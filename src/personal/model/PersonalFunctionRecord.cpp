/*
 * Translates between the packed 114-byte camera record and the 88-word working form, using the
 * same offsets in both directions.
 */
#include "personal/model/PersonalFunctionRecord.h"

#include "camera/ByteOrder.h"

namespace csu {

PersonalFunctionValues UnpackRecord(const PersonalFunctionRecord& record) {
  PersonalFunctionValues v;
  v.words[0] = 0;
  v.words[1] = 1;
  for (unsigned n = 0; n < PersonalFunctionValues::kFlagCount; ++n) {
    // Any nonzero flag byte becomes 1, which is the one word value PackRecord writes back as set.
    v.words[n + 2] = record[2 + 2 * n] != 0 ? 1 : 0;
    v.words[n + 33] = record[3 + 2 * n] != 0 ? 1 : 0;
  }
  for (unsigned k = 1; k <= PersonalFunctionValues::kValueCount; ++k)
    v.value(k) = bytes::LoadU16LE(record, 66 + 2 * (k - 1));
  return v;
}

PersonalFunctionRecord PackRecord(const PersonalFunctionValues& values) {
  // Starts zeroed, and the length words at 0 and 64 stay zero here.
  PersonalFunctionRecord record{};
  for (unsigned n = 0; n < PersonalFunctionValues::kFlagCount; ++n) {
    record[2 + 2 * n] = values.words[n + 2] == 1 ? 1 : 0;
    record[3 + 2 * n] = values.words[n + 33] == 1 ? 1 : 0;
  }
  for (unsigned k = 1; k <= PersonalFunctionValues::kValueCount; ++k)
    bytes::StoreU16LE(record, 66 + 2 * (k - 1), static_cast<uint16_t>(values.value(k)));
  return record;
}

}  // namespace csu
