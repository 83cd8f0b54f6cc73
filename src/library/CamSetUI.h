#pragma once

#include <cstdint>
#include <functional>

#include "camera/ModelKind.h"
#include "camsetui/camsetui.h"

namespace csu {

class CameraPort;

// Runs the main dialog for the classified camera; its result is not used.
using MainDialogRunner = std::function<int(CameraPort& port, ModelKind kind)>;

// Registers every template and string of the library: each family's
// registration adds its own and those of the folders it uses. Calls after the
// first add nothing.
void RegisterLibraryResources();

// The body of ShowCamSetUI: refuses a call while one runs (4), builds the
// CameraPort, registers the seven messages (2 on failure, before any camera
// call), classifies the camera (1 when GetDeviceInfo fails), opens the
// display (3 when none can be opened), runs the main dialog, releases the
// port and returns 0.
uint32_t RunCamSetUI(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                     CsuNotifyWindowCallback notifyCallback, const MainDialogRunner& runMainDialog);

}  // namespace csu
