/* A host in C that uses only the installed header and library: a camera
 * whose device information cannot be read makes ShowCamSetUI return 1 at
 * once, without a display. */
#include <camsetui/camsetui.h>
#include <stdio.h>

static uint32_t GetDeviceInfo(uint32_t camera, void* deviceInfo) {
  (void)camera;
  (void)deviceInfo;
  return 1; /* the camera does not answer */
}

static void OnNotifyWindow(CsuWindow window) {
  (void)window;
}

int main(void) {
  static CsuCameraFunction table[CSU_FUNCTION_TABLE_SIZE];
  uint32_t result;
  table[CSU_SLOT_GET_DEVICE_INFO] = (CsuCameraFunction)GetDeviceInfo;
  if (CsuRegisterWindowMessage(CSU_CAMERA_NOTIFICATION_MESSAGE) == 0) {
    fprintf(stderr, "the camera notification message has no number\n");
    return 1;
  }
  result = ShowCamSetUI(7, table, OnNotifyWindow);
  printf("ShowCamSetUI returned %u\n", (unsigned)result);
  return result == CSU_RESULT_DEVICE_INFO_FAILED ? 0 : 1;
}
