#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "camsetui/camsetui.h"
#include "dialogs/MessageBoxDialog.h"
#include "library/CamSetUI.h"

// What tests and developer tools need from the top of the library; never part
// of the shipped library.
namespace csu::testsupport {

// Every template and string that ShowCamSetUI registers, for tests that open
// dialogs without it.
void RegisterAllResources();

// ShowCamSetUI's whole run (messages, model, display, the library's look and
// resources) with `runner` in place of the main dialog.
uint32_t ShowCamSetUIWith(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                          CsuNotifyWindowCallback notifyCallback, const MainDialogRunner& runner);

// Waits, up to `limit` of real time, until no format call the dialogs handed
// to a thread of its own is under way; false when one still is.
bool WaitForFormatCalls(std::chrono::milliseconds limit);

// One message box to show: the texts and the style (mbstyle bits).
struct MessageBoxShow {
  const char* text;
  const char* caption;
  uint32_t style;
};

// ShowCamSetUIWith a main dialog that shows the boxes one after the other.
uint32_t ShowMessageBoxes(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                          CsuNotifyWindowCallback notifyCallback,
                          std::span<const MessageBoxShow> boxes);

}  // namespace csu::testsupport
