#include "entry/CamSetUI.h"

#include "entry/CameraPort.h"
#include "entry/Messages.h"
#include "resources/icons/ResourceStockIcons.h"
#include "ui/display/Display.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/TextMetrics.h"
#include "ui/system/Services.h"

namespace csu {
namespace {

const MainDialogRunner* installedRunner = nullptr;

// While the dialogs are up, controls measure their texts with the font they
// are painted in, and message boxes show the library's own icons.
class ScopedLook {
 public:
  ScopedLook() : services_({.icons = &icons_}) { ui::InstallTextMetrics(&ui::Font::Dialog()); }
  ~ScopedLook() { ui::InstallTextMetrics(nullptr); }
  ScopedLook(const ScopedLook&) = delete;
  ScopedLook& operator=(const ScopedLook&) = delete;

 private:
  ResourceStockIcons icons_;
  ui::ScopedServices services_;
};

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
  ScopedLook look;
  if (runMainDialog) runMainDialog(port, kind);
  port.Release();
  return CSU_RESULT_DONE;
}

ScopedMainDialog::ScopedMainDialog(MainDialogRunner runner)
    : runner_(std::move(runner)), previous_(installedRunner) {
  installedRunner = &runner_;
}

ScopedMainDialog::~ScopedMainDialog() {
  installedRunner = previous_;
}

const MainDialogRunner* ScopedMainDialog::Installed() {
  return installedRunner;
}

}  // namespace csu
