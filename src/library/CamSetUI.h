#pragma once

#include <cstdint>
#include <functional>

#include "camsetui/camsetui.h"
#include "entry/ModelKind.h"

namespace csu {

class CameraPort;

// Runs the main dialog for the classified camera; its result is not used.
using MainDialogRunner = std::function<int(CameraPort& port, ModelKind kind)>;

// The body of ShowCamSetUI: builds the CameraPort, registers the seven
// messages (2 on failure, before any camera call), classifies the camera
// (1 when GetDeviceInfo fails), opens the display (3 when none can be
// opened), runs the main dialog, releases the port and returns 0.
uint32_t RunCamSetUI(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                     CsuNotifyWindowCallback notifyCallback, const MainDialogRunner& runMainDialog);

// Reads the device info and classifies its model name; false when the read
// fails.
bool ClassifyCamera(CameraPort& port, ModelKind& kind);

// Replaces the main dialog that ShowCamSetUI runs, for its lifetime (tests
// that bring their own small main dialog).
class ScopedMainDialog {
 public:
  explicit ScopedMainDialog(MainDialogRunner runner);
  ~ScopedMainDialog();
  ScopedMainDialog(const ScopedMainDialog&) = delete;
  ScopedMainDialog& operator=(const ScopedMainDialog&) = delete;

  // The installed replacement, or null.
  static const MainDialogRunner* Installed();

 private:
  MainDialogRunner runner_;
  const MainDialogRunner* previous_;
};

}  // namespace csu
