// The library's C interface. No exception crosses it.
#include "camsetui/camsetui.h"
#include "entry/CamSetUI.h"
#include "ui/core/Messaging.h"

#if defined(CAMSETUI_HAVE_MAIN_DIALOGS)
#include "maindialogs/RunMainDialog.h"
#endif

extern "C" {

CSU_API uint32_t ShowCamSetUI(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                              CsuNotifyWindowCallback notifyCallback) {
  try {
    csu::MainDialogRunner run;
    if (const csu::MainDialogRunner* replacement = csu::ScopedMainDialog::Installed()) {
      run = *replacement;
    }
#if defined(CAMSETUI_HAVE_MAIN_DIALOGS)
    else {
      run = [](csu::CameraPort& port, csu::ModelKind kind) {
        return csu::RunMainDialog(port, kind);
      };
    }
#endif
    return csu::RunCamSetUI(cameraHandle, functionTable, notifyCallback, run);
  } catch (...) {
    return CSU_RESULT_NO_DISPLAY;
  }
}

CSU_API uint32_t CsuRegisterWindowMessage(const char* name) {
  try {
    return name ? csu::ui::RegisterMessage(name) : 0;
  } catch (...) {
    return 0;
  }
}

CSU_API int CsuPostMessage(CsuWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  try {
    return csu::ui::Post(window, csu::ui::Message{message, wParam, lParam}) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
