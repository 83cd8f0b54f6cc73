/* Compiled as C99: the public header and a host's use of it. */
#include "camsetui/camsetui.h"

static uint32_t GetDeviceInfo(uint32_t cameraHandle, void* deviceInfo) {
  (void)cameraHandle;
  (void)deviceInfo;
  return 0;
}

uint32_t HostCallsTheLibrary(void);
uint32_t HostCallsTheLibrary(void) {
  CsuCameraFunction table[CSU_FUNCTION_TABLE_SIZE] = {0};
  CsuGetDeviceInfoFunction slot = GetDeviceInfo;
  table[CSU_SLOT_GET_DEVICE_INFO] = (CsuCameraFunction)slot;
  return ShowCamSetUI(1, table, 0) + CsuRegisterWindowMessage(CSU_CAMERA_NOTIFICATION_MESSAGE);
}
