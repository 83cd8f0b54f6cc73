/*
 * Turns a camera's model name into a ModelKind by looking it up in a fixed table, after reading it
 * through the port if needed.
 */
#include "camera/ModelKind.h"

#include <array>
#include <utility>

#include "camera/CameraPort.h"

namespace csu {

ModelKind ClassifyModelName(std::string_view modelName) {
  static constexpr std::array<std::pair<std::string_view, ModelKind>, 4> kNames{{
      {kFourthModelName, ModelKind::Kind4},
      {"Tervo Beta", ModelKind::Kind2},
      {"Tervo Gamma", ModelKind::Kind3},
      {"Tervo Alpha", ModelKind::Kind1},
  }};
  for (const auto& [name, kind] : kNames) {
    if (modelName == name) return kind;
  }
  return ModelKind::Other;
}

bool ClassifyCamera(CameraPort& port, ModelKind& kind) {
  DeviceInfo info;
  if (!port.GetDeviceInfo(info)) return false;
  // The temporary string lives until this statement ends, long enough for the string_view made
  // from it.
  kind = ClassifyModelName(info.ModelName());
  return true;
}

}  // namespace csu
