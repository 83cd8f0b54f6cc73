#pragma once

#include <array>
#include <cstdint>

#include "personal/model/PersonalFunctionValues.h"

namespace csu {

// The kind-1 camera record, 114 bytes little-endian:
//   0        u16 64 (length of the first part)
//   2 + 2N   u8 registered flag of function N, N = 0 to 30
//   3 + 2N   u8 active flag of function N
//   64       u16 50 (length of the second part)
//   66 + 2(k - 1)  u16 value k, k = 1 to 24
// The camera port writes the two length words itself.
using PersonalFunctionRecord = std::array<uint8_t, 114>;

PersonalFunctionValues UnpackRecord(const PersonalFunctionRecord& record);
PersonalFunctionRecord PackRecord(const PersonalFunctionValues& values);

}  // namespace csu
