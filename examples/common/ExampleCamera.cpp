/*
 * Wraps a simulated camera in an opaque C handle that a host opens, reads the library's arguments
 * from and closes. Once started, a notifier thread walks the profile's schedule, hands each entry
 * to the host's callback and then advances the camera to that entry's time. The mutex guards the
 * stop flag that closing sets to end this thread early. Closing frees the camera, so the handle is
 * dead afterwards.
 */
#include "ExampleCamera.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "sim/VirtualCamera.h"

struct ExampleCamera {
  csu::sim::VirtualCamera camera;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  // Being joinable also marks the notifications as started, which makes a second start do nothing.
  std::thread notifier;
};

extern "C" {

ExampleCamera* ExampleCameraOpen(const char* profileOrFile, char* error, size_t errorSize) {
  auto* c = new ExampleCamera;
  const std::string name = profileOrFile != nullptr ? profileOrFile : "alpha";
  std::string reason;
  const std::string builtIn = csu::sim::VirtualCamera::BuiltInProfile(name);
  // Built-in names win: only a name without a built-in profile is taken as a file path.
  const bool loaded =
      builtIn.empty() ? c->camera.LoadFile(name, &reason) : c->camera.Load(builtIn, &reason);
  if (!loaded) {
    if (error != nullptr && errorSize > 0) std::snprintf(error, errorSize, "%s", reason.c_str());
    delete c;
    return nullptr;
  }
  return c;
}

void ExampleCameraClose(ExampleCamera* c) {
  if (c == nullptr) return;
  {
    std::lock_guard lock(c->mutex);
    c->stopping = true;
  }
  c->wake.notify_all();
  // Joined without the mutex, which the thread needs to wake up, and before the delete, because
  // the thread uses the camera.
  if (c->notifier.joinable()) c->notifier.join();
  delete c;
}

uint32_t ExampleCameraHandle(const ExampleCamera* c) {
  return c->camera.Handle();
}

const CsuCameraFunction* ExampleCameraTable(const ExampleCamera* c) {
  return c->camera.Table();
}

CsuNotifyWindowCallback ExampleCameraNotifyCallback(const ExampleCamera* c) {
  return c->camera.NotifyCallback();
}

void ExampleCameraStartNotifications(ExampleCamera* c, ExampleNotificationReport report,
                                     void* user) {
  if (c->notifier.joinable()) return;
  c->notifier = std::thread([c, report, user] {
    const auto start = std::chrono::steady_clock::now();
    for (const csu::sim::ScheduledNotification& n : c->camera.State().notifications) {
      {
        std::unique_lock lock(c->mutex);
        // Deadlines count from the common start, so a slow report doesn't shift later ones: after
        // entries at 1000 and 3000 ms, the second still aims for 3000. True means stopping; a
        // timeout gives false and the entry is sent.
        if (c->wake.wait_until(lock, start + std::chrono::milliseconds(n.atMs),
                               [c] { return c->stopping; })) {
          return;
        }
      }
      if (report != nullptr) report(user, n.wParam, n.lParam);
      c->camera.AdvanceTo(n.atMs);
    }
  });
}

void ExampleDescribeNotification(uintptr_t wParam, intptr_t lParam, char* text, size_t size) {
  if (text == nullptr || size == 0) return;
  // A disconnect wins over the other bits. Battery text also needs 1 in the low 16 bits, and a
  // level other than full or half reads as low.
  if (lParam & CSU_NOTIFY_DISCONNECT) {
    std::snprintf(text, size, "Camera disconnected");
  } else if ((lParam & CSU_NOTIFY_BATTERY) && (lParam & 0xFFFF) == 1) {
    if (wParam == CSU_BATTERY_LEVEL_FULL) {
      std::snprintf(text, size, "Battery: full");
    } else if (wParam == CSU_BATTERY_LEVEL_HALF) {
      std::snprintf(text, size, "Battery: half");
    } else {
      std::snprintf(text, size, "Battery: low (level %lu)", static_cast<unsigned long>(wParam));
    }
  } else {
    std::snprintf(text, size, "Camera event %lu, 0x%lx", static_cast<unsigned long>(wParam),
                  static_cast<unsigned long>(lParam));
  }
}

}  // extern "C"
