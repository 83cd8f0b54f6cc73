#include "whitebalance/model/WhiteBalanceCamera.h"

namespace csu {

bool ReadWhiteBalanceSlot(CameraPort& port, uint32_t slot, WhiteBalanceRecord& record) {
  WhiteBalanceBytes bytes{};
  if (!port.GetWhiteBalanceData(slot, bytes)) return false;
  record = WhiteBalanceRecord::FromBytes(bytes);
  return true;
}

bool WriteWhiteBalanceSlot(CameraPort& port, uint32_t slot, const WhiteBalanceRecord& record) {
  return port.SetWhiteBalanceData(slot, record.ToBytes());
}

}  // namespace csu
