#include "whitebalance/model/WhiteBalanceClearSetting.h"

#include "personal/model/PersonalFunctionCamera.h"
#include "whitebalance/model/WhiteBalanceRecord.h"

namespace csu {

bool ClearSettingUsesSlot(const PersonalFunctionValues& values, uint32_t slot) {
  return values.value(pfvalue::kClearWhiteBalance) == WhiteBalanceSlotCode(slot);
}

bool ClearSettingUsesSlot(const PersonalFunctionData& data, uint32_t slot) {
  return data.value(25, pfdata::kClearWhiteBalance) == WhiteBalanceSlotCode(slot);
}

bool ResetClearSettingWhiteBalance(CameraPort& port, PersonalFunctionValues& values) {
  PersonalFunctionValues changed = values;
  changed.value(pfvalue::kClearWhiteBalance) = 0;
  if (!WritePersonalFunctions(port, changed)) return false;
  values = changed;
  return true;
}

bool ResetClearSettingWhiteBalance(CameraPort& port, PersonalFunctionData& data) {
  const std::optional<uint16_t> before = data.value(25, pfdata::kClearWhiteBalance);
  if (!before) return false;
  data.setValue(25, pfdata::kClearWhiteBalance, 0);
  if (WritePersonalFunctionData(port, data)) return true;
  data.setValue(25, pfdata::kClearWhiteBalance, *before);
  return false;
}

}  // namespace csu
