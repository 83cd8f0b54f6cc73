// The library's C interface. No exception crosses it.
#include "camsetui/camsetui.h"
#include "library/CamSetUI.h"
#include "library/LibraryCall.h"
#include "library/RunMainDialog.h"
#include "ui/core/Messaging.h"

extern "C" {

CSU_API uint32_t ShowCamSetUI(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                              CsuNotifyWindowCallback notifyCallback) {
  try {
    const csu::LibraryCall call;
    // An ended library, a display that cannot be opened and any exception give the host this same
    // result.
    if (!call) return CSU_RESULT_NO_DISPLAY;
    // `call` lives until the session is over, so EndLibrary counts an open dialog as a call under
    // way.
    return csu::RunCamSetUI(cameraHandle, functionTable, notifyCallback, csu::RunMainDialog);
  } catch (...) {
    return CSU_RESULT_NO_DISPLAY;
  }
}

CSU_API uint32_t CsuRegisterWindowMessage(const char* name) {
  try {
    const csu::LibraryCall call;
    // A null name gives 0, like a refused call, and registers nothing.
    return call && name ? csu::ui::RegisterMessage(name) : 0;
  } catch (...) {
    return 0;
  }
}

CSU_API int CsuPostMessage(CsuWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  try {
    const csu::LibraryCall call;
    // 1 means that Post accepted the message; a refused call gives 0 without posting.
    return call && csu::ui::Post(window, csu::ui::Message{message, wParam, lParam}) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
