#pragma once

#include "camera/CameraPort.h"
#include "camera/ErrorNumber.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionValues.h"

// Reading and writing the personal functions through the camera port, in the
// form of each model kind. The callers turn a failure into their EndCode.
namespace csu {

// Kind 1: the 114-byte record, unpacked. False when the camera call fails.
bool ReadPersonalFunctions(CameraPort& port, PersonalFunctionValues& values);
bool WritePersonalFunctions(CameraPort& port, const PersonalFunctionValues& values);

// Kind 4: asks for the size, reads that many bytes and indexes them into
// `data` (replaced only on success). Communication when a camera call fails,
// Internal when the buffer cannot be had (a size above kMaxCameraDataSize
// counts as such).
inline constexpr uint32_t kMaxCameraDataSize = 16u << 20;
ErrorNumber ReadPersonalFunctionData(CameraPort& port, PersonalFunctionData& data);
// Writes the holder's whole data unchanged.
bool WritePersonalFunctionData(CameraPort& port, const PersonalFunctionData& data);

}  // namespace csu
