#pragma once

#include "camera/CameraPort.h"
#include "camera/ModelKind.h"

namespace csu {

// Runs the main camera-settings dialog of the model kind modally: the tabbed
// dialog for kinds 1 and 4, the single page for the others. The dialog's
// result, which ShowCamSetUI does not use.
int RunMainDialog(CameraPort& port, ModelKind kind);

}  // namespace csu
