#pragma once

#include <cstdint>

#include "camera/CameraPort.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionValues.h"

// P.Fn-25 can choose a personal white-balance slot as the camera's white
// balance. Before a slot it uses is deleted, that choice goes back to 0.
namespace csu {

// True when P.Fn-25's white balance names the slot (1 to 3). Kind 4 answers
// false when the data has no P.Fn-25 entry with a white-balance value.
bool ClearSettingUsesSlot(const PersonalFunctionValues& values, uint32_t slot);
bool ClearSettingUsesSlot(const PersonalFunctionData& data, uint32_t slot);

// Sets the white balance of P.Fn-25 to 0 and writes the personal functions
// (kind 1: the record; kind 4: the whole data). False when the write fails;
// the values are then as they were.
bool ResetClearSettingWhiteBalance(CameraPort& port, PersonalFunctionValues& values);
bool ResetClearSettingWhiteBalance(CameraPort& port, PersonalFunctionData& data);

}  // namespace csu
