#pragma once

#include <cstdint>

#include "camera/CameraPort.h"
#include "whitebalance/model/WhiteBalanceRecord.h"

namespace csu {

// Camera exchange of one personal white-balance slot (1 to 3); false when the
// camera call fails. The port puts the slot into word 0 (and 1 into word 1
// before a read).
bool ReadWhiteBalanceSlot(CameraPort& port, uint32_t slot, WhiteBalanceRecord& record);
bool WriteWhiteBalanceSlot(CameraPort& port, uint32_t slot, const WhiteBalanceRecord& record);

}  // namespace csu
