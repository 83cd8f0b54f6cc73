// A host in C++ on the installed virtual camera (camsetui::sim): the main
// dialog opens headless on the camera, the camera ends its connection, and
// ShowCamSetUI returns 0 after reading the camera.
#include <chrono>
#include <cstdio>
#include <thread>

#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"

int main() {
  csu::sim::VirtualCamera camera;
  if (!camera.Load(csu::sim::VirtualCamera::BuiltInProfile("alpha"))) return 1;
  std::thread host([&] {
    // Once a dialog has registered its window, the cable is pulled.
    for (int i = 0; i < 1000 && camera.LastNotifyWindow() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    camera.PostDisconnect();
  });
  const uint32_t result = ShowCamSetUI(camera.Handle(), camera.Table(), camera.NotifyCallback());
  host.join();
  const bool read = !camera.CallsOf(CSU_SLOT_GET_DEVICE_INFO).empty();
  std::printf("ShowCamSetUI returned %u, the model was %sread\n", result, read ? "" : "not ");
  return result == CSU_RESULT_DONE && read ? 0 : 1;
}
