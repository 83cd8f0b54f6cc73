#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "camera/CameraTypes.h"
#include "camsetui/camsetui.h"
#include "ui/system/LocalTime.h"

namespace csu {

class VolumeList;

// Every exchange with the camera passes through the CameraPort. It calls the
// host's function table with the host's camera handle, holds its mutex for
// exactly the duration of one host call, turns the host's result into
// true/false and keeps the last nonzero result in LastError(). An operation
// that fails before or after the host call leaves LastError() at 0.
//
// All operations run on the user-interface thread except FormatVolume, which
// may run on a worker; the mutex keeps the host calls apart.
class CameraPort {
 public:
  CameraPort(const CsuCameraFunction* functionTable, uint32_t cameraHandle,
             CsuNotifyWindowCallback notifyCallback);
  ~CameraPort();
  CameraPort(const CameraPort&) = delete;
  CameraPort& operator=(const CameraPort&) = delete;

  // Forgets the handle and the table; the host's connection stays open.
  // Waits for a host call still in progress on another thread, unless it is
  // a detached call the dialogs gave up waiting for. Every later operation
  // fails at once.
  void Release();
  bool IsReleased() const {
    return link_->functionTable.load(std::memory_order_acquire) == nullptr;
  }

  uint32_t LastError() const { return lastError_.load(std::memory_order_relaxed); }
  CsuWindow NotifyWindow() const { return notifyWindow_; }

  // Tells the host which window receives its notifications and returns the
  // window passed before (0 and no change without a callback).
  CsuWindow SetNotifyWindow(CsuWindow window);

  bool GetDeviceInfo(DeviceInfo& info);

  // Property reads into a caller's buffer, which must be at least as large
  // as the property's read buffer (false without a host call otherwise).
  bool GetProperty(uint32_t propertyId, std::span<uint8_t> buffer);
  bool SetProperty(uint32_t propertyId, const void* value);

  // The named forms. Texts are read only within their buffers.
  bool GetOwnerName(std::string& name);
  bool SetOwnerName(std::string_view name);
  bool GetFirmwareVersion(std::string& version);
  bool GetBatteryState(uint32_t& state);
  bool GetCameraFlags(uint32_t& flags);
  bool GetBodyId(uint32_t& bodyId);
  // The camera time in the PC's local time, converted with the installed
  // local-time service's rules (daylight saving included) in both
  // directions. Writing back the date-time read last writes the very count
  // that was read, even in the repeated hour when the clocks go back; a time
  // in the hour skipped in spring counts as an hour later.
  bool GetCameraTime(ui::DateTime& time);
  bool SetCameraTime(const ui::DateTime& time);
  bool GetExtendedInfoCount(uint32_t& count);
  // Zeroes the buffer and stores its size in the first 16-bit field.
  bool GetExtendedInfo(std::span<uint8_t> buffer);

  // Fails (LastError 0) when the host's list runs past the stream's data.
  bool GetVolumeList(VolumeList& list);
  bool FormatVolume(const std::string& volumeName);

  // Formatting for a worker thread that the dialogs may give up waiting for
  // (a host whose format never returns); one at a time. The call holds its
  // own share of the table, the handle and the mutex, so it stays safe after
  // the port is gone; once the port has been released it makes no host
  // call. It does not touch LastError().
  using DetachedCall = std::function<bool()>;
  DetachedCall PrepareFormatVolume(std::string volumeName);
  // The dialogs give up waiting for the detached call. Until it returns, an
  // operation that finds it in its host call fails at once (LastError 0)
  // instead of waiting, and Release() does not wait for it.
  void StopWaitingForDetachedCall();
  // From StopWaitingForDetachedCall until that call returns: a camera call
  // now would wait for it (or fail), so the dialogs put off what they can.
  bool IsGivenUpCallInProgress() const {
    return link_->detached.load(std::memory_order_acquire) == Detached::GivenUp;
  }

  // Word 0 is the set number; GetDevelopParams and GetParameterSet also set
  // word 1 to 1 before the call and restore word 0 afterwards.
  bool GetDevelopParams(uint32_t setNumber, DevelopParamsWords& record);
  bool SetDevelopParams(uint32_t setNumber, const DevelopParamsWords& record);
  bool GetParameterSet(uint32_t index, ParameterSetWords& record);
  bool SetParameterSet(uint32_t index, const ParameterSetWords& record);
  bool GetToneCurve(uint32_t index, ToneCurveWords& record);
  // Builds the 56-byte record from index, word1 and the twelve point words.
  bool SetToneCurve(uint32_t index, uint32_t word1, const ToneCurvePointWords& points);
  // Word 0 = index before the call; the read also sets word 1 to 1.
  bool GetWhiteBalanceData(uint32_t index, WhiteBalanceBytes& record);
  bool SetWhiteBalanceData(uint32_t index, const WhiteBalanceBytes& record);
  // The two length fields (64 at byte 0, 50 at byte 64) are set here.
  bool GetPersonalFunctions(PersonalFunctionBytes& record);
  bool SetPersonalFunctions(const PersonalFunctionBytes& record);
  bool GetPersonalFunctionDataSize(uint32_t& size);
  // Zeroes the buffer first; its size is the size argument.
  bool GetPersonalFunctionData(std::span<uint8_t> buffer);
  bool SetPersonalFunctionData(std::span<const uint8_t> data);

 private:
  template <typename Function, typename... Args>
  bool Call(int slot, Args... args);
  bool Fail();  // a failure outside the host call

  // The detached call: none, prepared or in its host call, or given up on
  // while still in it.
  enum class Detached { None, Running, GivenUp };
  // What a host call needs; shared with detached calls, which may outlive
  // the port.
  struct HostLink {
    std::mutex mutex;
    std::atomic<const CsuCameraFunction*> functionTable{nullptr};
    std::atomic<uint32_t> cameraHandle{0};
    std::atomic<Detached> detached{Detached::None};
  };
  // Takes the mutex, or fails when a detached call that was given up holds it.
  static bool LockForCall(HostLink& link, std::unique_lock<std::mutex>& lock);

  std::shared_ptr<HostLink> link_;
  std::atomic<uint32_t> lastError_{0};
  CsuNotifyWindowCallback notifyCallback_;
  CsuWindow notifyWindow_ = 0;
  // The last camera time read, as count and as local date-time.
  int32_t lastTimeCount_ = 0;
  ui::DateTime lastTimeRead_{};
  bool hasTimeRead_ = false;
};

}  // namespace csu
