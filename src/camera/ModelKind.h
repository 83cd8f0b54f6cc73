#pragma once

#include <string_view>

namespace csu {

class CameraPort;

// Which camera model is connected. The numeric values are the ones the
// dialogs and records use (0 = a camera the library does not know).
enum class ModelKind : int {
  Other = 0,
  Alpha = 1,
  Beta = 2,
  Gamma = 3,
  Delta = 4,
};

// The name under which the fourth model reports itself.
inline constexpr std::string_view kFourthModelName = "Tervo Delta";

// Exact, case-sensitive comparison of the whole name; the fourth model is
// tested first, then Beta, Gamma and Alpha.
ModelKind ClassifyModelName(std::string_view modelName);

// Reads the device info and classifies its model name; false when the read
// fails.
bool ClassifyCamera(CameraPort& port, ModelKind& kind);

// Models 1 and 4 get the tabbed dialog; the others the single page.
inline bool UsesTabbedDialog(ModelKind kind) {
  return kind == ModelKind::Alpha || kind == ModelKind::Delta;
}

}  // namespace csu
