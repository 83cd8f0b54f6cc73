#pragma once

#include <string_view>

namespace csu {

class CameraPort;

// Which camera model is connected, by the number that names it everywhere
// ("kind 1" is the Tervo Alpha, "kind 4" the fourth model); 0 is a camera
// the library does not know. What the kinds change is their ModelProfile.
enum class ModelKind : int {
  Other = 0,
  Kind1 = 1,  // "Tervo Alpha"
  Kind2 = 2,  // "Tervo Beta"
  Kind3 = 3,  // "Tervo Gamma"
  Kind4 = 4,  // the fourth model, kFourthModelName
};

// The name under which the fourth model reports itself.
inline constexpr std::string_view kFourthModelName = "Tervo Delta";

// Exact, case-sensitive comparison of the whole name; the fourth model is
// tested first, then kinds 2, 3 and 1.
ModelKind ClassifyModelName(std::string_view modelName);

// Reads the device info and classifies its model name; false when the read
// fails.
bool ClassifyCamera(CameraPort& port, ModelKind& kind);

}  // namespace csu
