#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "camsetui/camsetui.h"

namespace csu {

// The 68-byte record of GetDeviceInfo.
struct DeviceInfo {
  uint32_t reserved = 0;  // not read by the library
  char modelName[CSU_MODEL_NAME_SIZE] = {};

  // The model name up to its NUL, never past the field.
  std::string ModelName() const {
    return std::string(modelName, strnlen(modelName, sizeof modelName));
  }
};
static_assert(sizeof(DeviceInfo) == CSU_DEVICE_INFO_SIZE);

// Camera records as the CameraPort exchanges them; the subsystems that own
// their meaning read and write the fields. Sizes are the wire sizes.
using DevelopParamsWords = std::array<uint32_t, CSU_DEVELOP_PARAMS_SIZE / 4>;  // word 0 set number
using ParameterSetWords = std::array<uint32_t, CSU_PARAMETER_SET_SIZE / 4>;    // word 0 set index
using ToneCurveWords = std::array<uint32_t, CSU_TONE_CURVE_SIZE / 4>;          // word 0 curve index
using ToneCurvePointWords = std::array<uint32_t, 12>;  // the 24 16-bit points, two per word
using WhiteBalanceBytes = std::array<uint8_t, CSU_WHITE_BALANCE_SIZE>;  // word 0 slot index
using PersonalFunctionBytes = std::array<uint8_t, CSU_PERSONAL_FUNCTIONS_SIZE>;

}  // namespace csu
