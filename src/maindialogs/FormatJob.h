#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "camera/CameraPort.h"
#include "ui/core/Message.h"
#include "ui/core/Types.h"

namespace csu {

// One format on a worker thread. The worker may still run when the progress
// dialog and even the camera port have gone, so its result, its completion
// flag and what it needs of the port live here, shared by the dialog and the
// worker; the last of them to let go frees it.
class FormatJob {
 public:
  // Starts the worker; null when the thread cannot be started. Once the call
  // has returned, the worker posts `returned` to `tell` (when that window
  // still exists).
  static std::shared_ptr<FormatJob> Start(CameraPort::DetachedCall call, ui::WindowHandle tell,
                                          ui::Message returned);

  bool IsFinished() const { return finished_.load(std::memory_order_acquire); }
  // 1 formatted, 2 failed; read once IsFinished().
  int Result() const { return result_.load(std::memory_order_relaxed); }

  // Workers whose thread has not ended yet, process-wide (tests wait for 0
  // before they let a virtual camera go).
  static size_t WorkersInFlight();

 private:
  FormatJob(CameraPort::DetachedCall call, ui::WindowHandle tell, ui::Message returned)
      : call_(std::move(call)), tell_(tell), returned_(returned) {}
  static void Work(std::shared_ptr<FormatJob> job);

  CameraPort::DetachedCall call_;
  const ui::WindowHandle tell_;
  const ui::Message returned_;
  std::atomic<int> result_{2};
  std::atomic<bool> finished_{false};
};

}  // namespace csu
