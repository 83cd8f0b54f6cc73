#include "library/CamSetUI.h"

#include <atomic>
#include <mutex>

#include "camera/CameraPort.h"
#include "dialogs/EndCode.h"
#include "dialogs/Messages.h"
#include "dialogs/ReportError.h"
#include "maindialogs/MainDialogResources.h"
#include "maindialogs/ModelProfile.h"
#include "parameters/ParameterResources.h"
#include "personal/PersonalFunctionResources.h"
#include "resources/icons/ResourceStockIcons.h"
#include "ui/accessibility/Accessibility.h"
#include "ui/display/Display.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/TextMetrics.h"
#include "ui/system/Services.h"
#include "whitebalance/WhiteBalanceResources.h"

namespace csu {
namespace {

// One session at a time: a host's loop that the dialogs run may call again.
std::atomic<bool> sessionRunning{false};

// While the dialogs are up, controls measure their texts with the font they
// are painted in, and message boxes show the library's own icons. Afterwards
// the glyphs drawn are kept for the next session's start.
class ScopedLook {
 public:
  ScopedLook() : services_({.icons = &icons_}) { ui::InstallTextMetrics(&ui::Font::Dialog()); }
  ~ScopedLook() {
    ui::InstallTextMetrics(nullptr);
    ui::Font::Dialog().KeepGlyphs();
  }
  ScopedLook(const ScopedLook&) = delete;
  ScopedLook& operator=(const ScopedLook&) = delete;

 private:
  ResourceStockIcons icons_;
  ui::ScopedServices services_;
};

// Runs the main dialog. An exception that leaves it has ended every dialog
// on its way out; the user still learns of the internal failure, as of any
// other that closes everything, and the call ends as it would then.
void RunDialogs(CameraPort& port, ModelKind kind, const MainDialogRunner& runMainDialog) {
  try {
    runMainDialog(port, kind);
    return;
  } catch (...) {
  }
  try {
    EndCode failure(ProfileOf(kind).tabbed ? OriginCode::TabbedSettings
                                           : OriginCode::SinglePageSettings);
    failure.SetCompulsory(ErrorNumber::Internal);
    ReportError(0, failure, &port);
  } catch (...) {
    // Not even the message could be shown.
  }
}

}  // namespace

// The main dialogs' own, and those of every family whose dialogs their pages
// open; a new family adds its call here. Once per process: a family is never
// registered twice, so later sessions need not ask again.
void RegisterLibraryResources() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    RegisterMainDialogResources();
    RegisterParameterResources();
    RegisterPersonalFunctionResources();
    RegisterWhiteBalanceResources();
  });
}

uint32_t RunCamSetUI(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                     CsuNotifyWindowCallback notifyCallback,
                     const MainDialogRunner& runMainDialog) {
  if (sessionRunning.exchange(true)) return CSU_RESULT_ALREADY_RUNNING;
  // A session that ended before it needed the font waits for the font's
  // thread here, so that a host may unload the library once it returns.
  struct EndOfSession {
    ~EndOfSession() {
      ui::Font::SettleDialog();
      sessionRunning.store(false);
    }
  } endOfSession;
  // The font is found while the camera is asked and the display opened;
  // ScopedLook waits for it.
  ui::Font::PrepareDialog();
  CameraPort port(functionTable, cameraHandle, notifyCallback);
  if (!RegisterMessages()) return CSU_RESULT_REGISTRATION_FAILED;
  ModelKind kind = ModelKind::Other;
  if (!ClassifyCamera(port, kind)) return CSU_RESULT_DEVICE_INFO_FAILED;
  ui::ScopedPresenter presenter(ui::OpenPresenter());
  if (!presenter) return CSU_RESULT_NO_DISPLAY;
  RegisterLibraryResources();
  ScopedLook look;
  // Screen readers see the dialogs when the desktop's accessibility bus is on.
  ui::ScopedAccessibility accessibility;
  if (runMainDialog) RunDialogs(port, kind, runMainDialog);
  port.Release();
  return CSU_RESULT_DONE;
}

}  // namespace csu
