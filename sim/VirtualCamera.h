#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "camsetui/camsetui.h"
#include "sim/CameraState.h"

namespace csu::sim {

// One call that reached the camera: its slot, the scalar arguments after the
// handle (property id, size argument, ...), the bytes of the record, buffer
// or text as the library passed them, the same bytes after the call, and the
// result returned.
struct CallRecord {
  int slot = 0;
  std::vector<uint64_t> args;
  std::vector<uint8_t> in;
  std::vector<uint8_t> out;
  uint32_t result = 0;
};

// A host-side implementation of every slot of the camera function table,
// with its state loaded from a JSON profile. Tests and the demo host hand
// Table(), Handle() and NotifyCallback() to ShowCamSetUI.
//
// Slot calls may come from any thread (formatting runs on a worker); the
// camera's state, log and faults are guarded by one lock.
class VirtualCamera {
 public:
  static constexpr uint32_t kDefaultError = 0x00000007;
  static constexpr uint32_t kUnsupportedError = 0x00000002;

  VirtualCamera();
  ~VirtualCamera();
  VirtualCamera(const VirtualCamera&) = delete;
  VirtualCamera& operator=(const VirtualCamera&) = delete;

  // A built-in profile by name (alpha, beta, gamma, delta, other), or empty.
  static std::string BuiltInProfile(std::string_view name);

  // Replace the state; false (state unchanged, reason in error) on a
  // malformed profile. LoadFile reads regular files only (a FIFO is refused,
  // never waited on).
  bool Load(std::string_view profileJson, std::string* error = nullptr);
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  // Saves the state as a profile through a new file renamed over path; false
  // with the reason, and path as it was, when the state holds text that is no
  // UTF-8 or path is no regular file that may be written.
  bool SaveFile(const std::string& path, std::string* error = nullptr) const;
  // Throws nlohmann::json::type_error when a text of the state is no UTF-8.
  std::string SaveJson() const;

  const CsuCameraFunction* Table() const;
  uint32_t Handle() const { return handle_; }
  CsuNotifyWindowCallback NotifyCallback() const { return notifyCallback_; }

  // A copy of the state, or a change of it between calls.
  CameraState State() const;
  template <typename Change>
  void Modify(Change change) {
    std::lock_guard lock(mutex_);
    change(state_);
  }

  // The call log.
  std::vector<CallRecord> Calls() const;
  std::vector<CallRecord> CallsOf(int slot) const;
  size_t CallCount() const;
  void ClearCalls();

  // Windows passed to the notify callback, oldest first.
  std::vector<CsuWindow> NotifyWindows() const;
  CsuWindow LastNotifyWindow() const;

  // Fault plan. Call numbers count every slot call from 1 (the log's size
  // after the call). A failed call returns the error and changes nothing.
  void FailCall(size_t callNumber, uint32_t error = kDefaultError);
  void FailSlot(int slot, uint32_t error = kDefaultError);
  void FailProperty(uint32_t propertyId, uint32_t error = kDefaultError);  // slots 12 and 13
  void ClearFaults();

  // Latency added to every call, or to one slot's calls.
  void SetLatency(std::chrono::microseconds perCall);
  void SetSlotLatency(int slot, std::chrono::microseconds latency);
  // Formatting: takes this long, or does not return until ReleaseFormat()
  // (or the camera's destruction).
  void SetFormatDelay(std::chrono::milliseconds delay);
  void SetFormatHangs(bool hangs);
  void ReleaseFormat();
  bool FormatInProgress() const;

  // Notifications, posted to the last notify window with CsuPostMessage.
  // Each returns the post's result (0 when there is no window).
  int PostBatteryChange(uint32_t level);
  int PostDisconnect();
  int PostNotification(uintptr_t wParam, intptr_t lParam);
  // The profile's scheduled notifications: posts those due at nowMs (virtual
  // milliseconds since the session started) that were not posted yet.
  void AdvanceTo(int64_t nowMs);
  // Posts the scheduled notifications in real time on a thread of the
  // camera's own (for the demo host).
  void StartRealTimeNotifications();

  // Called through the table.
  // work runs under the lock on the state and may fill the record's out
  // bytes itself; otherwise outSize bytes at data are logged after it.
  using Work = std::function<uint32_t(CameraState&, CallRecord&)>;
  uint32_t Dispatch(int slot, std::vector<uint64_t> args, const void* data, size_t inSize,
                    size_t outSize, const Work& work);
  void OnNotifyWindow(CsuWindow window);
  // A slot call or notify callback is under way: the camera is not
  // destroyed until it has returned (formatting may run on a thread the
  // host no longer waits for).
  void BeginCall() { activeCalls_.fetch_add(1, std::memory_order_relaxed); }
  void EndCall();

 private:
  std::optional<uint32_t> FaultFor(int slot, const std::vector<uint64_t>& args, size_t callNumber);
  void Sleep(std::chrono::microseconds d, std::unique_lock<std::mutex>& lock);

  uint32_t handle_ = 0;
  CsuNotifyWindowCallback notifyCallback_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  CameraState state_;
  std::vector<CallRecord> calls_;
  uint64_t logGeneration_ = 0;  // counts ClearCalls
  std::vector<CsuWindow> notifyWindows_;
  std::map<size_t, uint32_t> failCalls_;
  std::map<int, uint32_t> failSlots_;
  std::map<uint32_t, uint32_t> failProperties_;
  std::chrono::microseconds latency_{0};
  std::map<int, std::chrono::microseconds> slotLatency_;
  std::chrono::milliseconds formatDelay_{0};
  bool formatHangs_ = false;
  bool formatReleased_ = false;
  bool formatRunning_ = false;
  bool stopping_ = false;
  size_t notificationsPosted_ = 0;
  std::thread notifier_;
  std::atomic<size_t> activeCalls_{0};  // decremented under mutex_
};

// The camera behind a handle, kept from destruction while this is held.
class CameraRef {
 public:
  explicit CameraRef(VirtualCamera* camera) : camera_(camera) {}
  ~CameraRef() {
    if (camera_) camera_->EndCall();
  }
  CameraRef(const CameraRef&) = delete;
  CameraRef& operator=(const CameraRef&) = delete;
  VirtualCamera* operator->() const { return camera_; }
  explicit operator bool() const { return camera_ != nullptr; }

 private:
  VirtualCamera* camera_;
};

}  // namespace csu::sim
