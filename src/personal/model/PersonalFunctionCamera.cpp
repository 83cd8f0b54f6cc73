/*
 * Moves the personal functions between a camera port and their two in-memory forms, the unpacked
 * record and the indexed data. Each read assigns its output only after the camera call has
 * succeeded, so a failed read leaves the caller's values as they were.
 */
#include "personal/model/PersonalFunctionCamera.h"

#include <new>
#include <vector>

#include "personal/model/PersonalFunctionRecord.h"

namespace csu {

bool ReadPersonalFunctions(CameraPort& port, PersonalFunctionValues& values) {
  PersonalFunctionRecord record{};
  if (!port.GetPersonalFunctions(record)) return false;
  values = UnpackRecord(record);
  return true;
}

bool WritePersonalFunctions(CameraPort& port, const PersonalFunctionValues& values) {
  return port.SetPersonalFunctions(PackRecord(values));
}

ErrorNumber ReadPersonalFunctionData(CameraPort& port, PersonalFunctionData& data) {
  uint32_t size = 0;
  if (!port.GetPersonalFunctionDataSize(size)) return ErrorNumber::Communication;
  // The size is the camera's word, so it is bounded before it drives an allocation; exactly 16 MiB
  // still passes.
  if (size > kMaxCameraDataSize) return ErrorNumber::Internal;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    return ErrorNumber::Internal;
  }
  if (!port.GetPersonalFunctionData(buffer)) return ErrorNumber::Communication;
  data = PersonalFunctionData::MakeData(std::move(buffer));
  return ErrorNumber::None;
}

bool WritePersonalFunctionData(CameraPort& port, const PersonalFunctionData& data) {
  return port.SetPersonalFunctionData(data.bytes());
}

}  // namespace csu
