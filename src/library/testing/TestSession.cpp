/*
 * Lets tests run the library's real session with a main dialog of their own. The calls forward to
 * the functions behind ShowCamSetUI, so the order of steps and the result codes are the same.
 */
#include "library/testing/TestSession.h"

namespace csu::testsupport {

void RegisterAllResources() {
  RegisterLibraryResources();
}

uint32_t ShowCamSetUIWith(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                          CsuNotifyWindowCallback notifyCallback, const MainDialogRunner& runner) {
  return RunCamSetUI(cameraHandle, functionTable, notifyCallback, runner);
}

uint32_t ShowMessageBoxes(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                          CsuNotifyWindowCallback notifyCallback,
                          std::span<const MessageBoxShow> boxes) {
  // The lambda copies the span, not the boxes; that suffices because the runner is called before
  // this function returns.
  return ShowCamSetUIWith(cameraHandle, functionTable, notifyCallback,
                          [boxes](CameraPort& port, ModelKind) {
                            for (const MessageBoxShow& box : boxes) {
                              MessageBoxDialog dialog;
                              dialog.Run(box.text, box.caption, box.style, &port);
                            }
                            // The session ignores this value.
                            return 0;
                          });
}

}  // namespace csu::testsupport
