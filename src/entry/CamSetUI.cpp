/*
 * Runs one settings session on the host's camera table: it wraps the table in a port, registers
 * the messages, classifies the model, opens the display and only then runs the main dialog. Each
 * step that fails returns its own result code.
 */
#include "entry/CamSetUI.h"

#include "entry/CameraPort.h"
#include "entry/Messages.h"
#include "ui/display/Display.h"

namespace csu {
namespace {

const MainDialogRunner* installedRunner = nullptr;

}  // namespace

bool ClassifyCamera(CameraPort& port, ModelKind& kind) {
  DeviceInfo info;
  if (!port.GetDeviceInfo(info)) return false;
  kind = ClassifyModelName(info.ModelName());
  return true;
}

uint32_t RunCamSetUI(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                     CsuNotifyWindowCallback notifyCallback,
                     const MainDialogRunner& runMainDialog) {
  CameraPort port(functionTable, cameraHandle, notifyCallback);
  if (!RegisterMessages()) return CSU_RESULT_REGISTRATION_FAILED;
  ModelKind kind = ModelKind::Other;
  if (!ClassifyCamera(port, kind)) return CSU_RESULT_DEVICE_INFO_FAILED;
  ui::ScopedPresenter presenter(ui::OpenPresenter());
  if (!presenter) return CSU_RESULT_NO_DISPLAY;
  // An empty runner is skipped and the session still reports CSU_RESULT_DONE.
  if (runMainDialog) runMainDialog(port, kind);
  port.Release();
  return CSU_RESULT_DONE;
}

ScopedMainDialog::ScopedMainDialog(MainDialogRunner runner)
    : runner_(std::move(runner)), previous_(installedRunner) {
  // Points into this object, so scopes must end in reverse order for previous_ to restore a live
  // runner.
  installedRunner = &runner_;
}

ScopedMainDialog::~ScopedMainDialog() { installedRunner = previous_; }

const MainDialogRunner* ScopedMainDialog::Installed() { return installedRunner; }

}  // namespace csu
