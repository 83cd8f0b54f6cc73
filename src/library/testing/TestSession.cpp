/*
 * Runs the library's ordinary session with a caller's function in place of the main dialog, and
 * lets a test wait for format workers.
 */
#include "library/testing/TestSession.h"

#include <thread>

#include "maindialogs/FormatJob.h"

namespace csu::testsupport {

void RegisterAllResources() {
  RegisterLibraryResources();
}

uint32_t ShowCamSetUIWith(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                          CsuNotifyWindowCallback notifyCallback, const MainDialogRunner& runner) {
  return RunCamSetUI(cameraHandle, functionTable, notifyCallback, runner);
}

bool WaitForFormatCalls(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The count is looked at before the time, so a limit of zero still gives true when no worker is
  // running.
  while (FormatJob::WorkersInFlight() != 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

uint32_t ShowMessageBoxes(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                          CsuNotifyWindowCallback notifyCallback,
                          std::span<const MessageBoxShow> boxes) {
  return ShowCamSetUIWith(cameraHandle, functionTable, notifyCallback,
                          [boxes](CameraPort& port, ModelKind) {
                            // Each box gets a dialog object of its own. The span is captured
                            // without its elements, so the caller's array must last until the
                            // session returns.
                            for (const MessageBoxShow& box : boxes) {
                              MessageBoxDialog dialog;
                              dialog.Run(box.text, box.caption, box.style, &port);
                            }
                            return 0;
                          });
}

}  // namespace csu::testsupport
