#include "camera/CameraPort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

#include "camera/ByteOrder.h"
#include "camera/MemoryStream.h"
#include "camera/VolumeList.h"
#include "ui/system/Services.h"

namespace csu {
namespace {

constexpr uint32_t kVolumeStreamCapacity = 17;

// The size of the buffer a property read needs; 0 when the library has no
// fixed size for it.
size_t PropertyReadSize(uint32_t propertyId) {
  switch (propertyId) {
    case CSU_PROPERTY_OWNER_NAME:
      return CSU_OWNER_NAME_SIZE;
    case CSU_PROPERTY_FIRMWARE_VERSION:
      return CSU_FIRMWARE_VERSION_SIZE;
    case CSU_PROPERTY_EXTENDED_INFO:
      return CSU_EXTENDED_INFO_BASE_SIZE;
    case CSU_PROPERTY_CAMERA_TIME:
    case CSU_PROPERTY_BATTERY_STATE:
    case CSU_PROPERTY_CAMERA_FLAGS:
    case CSU_PROPERTY_BODY_ID:
      return 4;
    default:
      return 0;
  }
}

// A 32-bit property value as the buffer the host writes into.
template <typename T>
std::span<uint8_t> BytesOf(T& value) {
  static_assert(sizeof(T) == 4);
  return std::span(reinterpret_cast<uint8_t*>(&value), sizeof value);
}

template <size_t N>
std::string BoundedText(const std::array<uint8_t, N>& buffer) {
  const char* text = reinterpret_cast<const char*>(buffer.data());
  return std::string(text, strnlen(text, N));
}

}  // namespace

CameraPort::CameraPort(const CsuCameraFunction* functionTable, uint32_t cameraHandle,
                       CsuNotifyWindowCallback notifyCallback)
    : link_(std::make_shared<HostLink>()), notifyCallback_(notifyCallback) {
  link_->functionTable.store(functionTable, std::memory_order_release);
  link_->cameraHandle.store(cameraHandle, std::memory_order_relaxed);
}

CameraPort::~CameraPort() {
  Release();
}

bool CameraPort::LockForCall(HostLink& link, std::unique_lock<std::mutex>& lock) {
  if (link.detached.load(std::memory_order_acquire) != Detached::GivenUp || lock.try_lock()) {
    if (!lock.owns_lock()) lock.lock();
    return true;
  }
  // The given-up call marks its return while it still holds the mutex: when
  // it has just returned, the mutex is free in a moment.
  if (link.detached.load(std::memory_order_acquire) == Detached::GivenUp) return false;
  lock.lock();
  return true;
}

void CameraPort::Release() {
  std::unique_lock lock(link_->mutex, std::defer_lock);
  LockForCall(*link_, lock);
  // Without the lock a detached call may still be in its host call; it read
  // the table and handle before and makes no further call.
  link_->functionTable.store(nullptr, std::memory_order_release);
  link_->cameraHandle.store(0, std::memory_order_relaxed);
}

CameraPort::DetachedCall CameraPort::PrepareFormatVolume(std::string volumeName) {
  // Running from now, before a worker starts it, so that giving up on it
  // counts however late the worker gets going.
  link_->detached.store(Detached::Running, std::memory_order_release);
  return [link = link_, name = std::move(volumeName)]() -> bool {
    std::lock_guard lock(link->mutex);
    bool formatted = false;
    const CsuCameraFunction* table = link->functionTable.load(std::memory_order_acquire);
    if (table && table[CSU_SLOT_FORMAT_VOLUME]) {
      const auto format = reinterpret_cast<CsuFormatVolumeFunction>(table[CSU_SLOT_FORMAT_VOLUME]);
      formatted = format(link->cameraHandle.load(std::memory_order_relaxed), name.c_str(),
                         uint32_t{0}, uint32_t{0}) == 0;
    }
    link->detached.store(Detached::None, std::memory_order_release);
    return formatted;
  };
}

void CameraPort::StopWaitingForDetachedCall() {
  Detached running = Detached::Running;
  link_->detached.compare_exchange_strong(running, Detached::GivenUp, std::memory_order_acq_rel);
}

bool CameraPort::Fail() {
  lastError_.store(0, std::memory_order_relaxed);
  return false;
}

template <typename Function, typename... Args>
bool CameraPort::Call(int slot, Args... args) {
  std::unique_lock lock(link_->mutex, std::defer_lock);
  if (!LockForCall(*link_, lock)) return Fail();
  const CsuCameraFunction* table = link_->functionTable.load(std::memory_order_acquire);
  if (!table || !table[slot]) return Fail();
  const uint32_t result = reinterpret_cast<Function>(table[slot])(
      link_->cameraHandle.load(std::memory_order_relaxed), args...);
  if (result == 0) return true;
  // Stored under the lock, so that Release() waiting for a call on another
  // thread knows the port is no longer touched once it gets the mutex.
  lastError_.store(result, std::memory_order_relaxed);
  return false;
}

CsuWindow CameraPort::SetNotifyWindow(CsuWindow window) {
  if (!notifyCallback_) return 0;
  const CsuWindow previous = notifyWindow_;
  notifyWindow_ = window;
  notifyCallback_(window);
  return previous;
}

bool CameraPort::GetDeviceInfo(DeviceInfo& info) {
  if (IsReleased()) return Fail();
  return Call<CsuGetDeviceInfoFunction>(CSU_SLOT_GET_DEVICE_INFO, static_cast<void*>(&info));
}

bool CameraPort::GetProperty(uint32_t propertyId, std::span<uint8_t> buffer) {
  if (IsReleased() || buffer.size() < PropertyReadSize(propertyId)) return Fail();
  return Call<CsuGetPropertyFunction>(CSU_SLOT_GET_PROPERTY, propertyId,
                                      static_cast<void*>(buffer.data()));
}

bool CameraPort::SetProperty(uint32_t propertyId, const void* value) {
  if (IsReleased()) return Fail();
  return Call<CsuSetPropertyFunction>(CSU_SLOT_SET_PROPERTY, propertyId, value);
}

bool CameraPort::GetOwnerName(std::string& name) {
  std::array<uint8_t, CSU_OWNER_NAME_SIZE> buffer{};
  if (!GetProperty(CSU_PROPERTY_OWNER_NAME, buffer)) return false;
  name = BoundedText(buffer);
  return true;
}

bool CameraPort::SetOwnerName(std::string_view name) {
  // The host reads up to the NUL; a name with an embedded NUL ends there.
  const std::string text(name.substr(0, std::min(name.find('\0'), name.size())));
  return SetProperty(CSU_PROPERTY_OWNER_NAME, text.c_str());
}

bool CameraPort::GetFirmwareVersion(std::string& version) {
  std::array<uint8_t, CSU_FIRMWARE_VERSION_SIZE> buffer{};
  if (!GetProperty(CSU_PROPERTY_FIRMWARE_VERSION, buffer)) return false;
  version = BoundedText(buffer);
  return true;
}

bool CameraPort::GetBatteryState(uint32_t& state) {
  return GetProperty(CSU_PROPERTY_BATTERY_STATE, BytesOf(state));
}

bool CameraPort::GetCameraFlags(uint32_t& flags) {
  return GetProperty(CSU_PROPERTY_CAMERA_FLAGS, BytesOf(flags));
}

bool CameraPort::GetBodyId(uint32_t& bodyId) {
  return GetProperty(CSU_PROPERTY_BODY_ID, BytesOf(bodyId));
}

bool CameraPort::GetCameraTime(ui::DateTime& time) {
  int32_t count = 0;
  if (!GetProperty(CSU_PROPERTY_CAMERA_TIME, BytesOf(count))) return false;
  const std::optional<ui::DateTime> local = ui::Services().localTime->FromSecondsSince1970(count);
  if (!local) return Fail();
  time = *local;
  lastTimeCount_ = count;
  lastTimeRead_ = *local;
  hasTimeRead_ = true;
  return true;
}

bool CameraPort::SetCameraTime(const ui::DateTime& time) {
  if (IsReleased()) return Fail();
  int32_t count;
  if (hasTimeRead_ && time == lastTimeRead_) {
    count = lastTimeCount_;
  } else {
    const ui::LocalTime& rules = *ui::Services().localTime;
    std::optional<int64_t> seconds = rules.ToSecondsSince1970(time);
    if (!seconds && ui::IsValidDateTime(time)) {
      // A time in the hour skipped in spring is taken as the clock shows it
      // after the change, an hour later.
      seconds = rules.ToSecondsSince1970(ui::UtcDateTimeOf(ui::UtcSecondsOf(time) + 3600));
    }
    if (!seconds || *seconds < std::numeric_limits<int32_t>::min() ||
        *seconds > std::numeric_limits<int32_t>::max()) {
      return Fail();
    }
    count = static_cast<int32_t>(*seconds);
  }
  return SetProperty(CSU_PROPERTY_CAMERA_TIME, &count);
}

bool CameraPort::GetExtendedInfoCount(uint32_t& count) {
  if (IsReleased()) return Fail();
  return Call<CsuGetExtendedInfoCountFunction>(CSU_SLOT_GET_EXTENDED_INFO_COUNT, &count);
}

bool CameraPort::GetExtendedInfo(std::span<uint8_t> buffer) {
  if (IsReleased() || buffer.size() < CSU_EXTENDED_INFO_BASE_SIZE) return Fail();
  std::fill(buffer.begin(), buffer.end(), uint8_t{0});
  bytes::StoreU16LE(buffer, 0, static_cast<uint16_t>(buffer.size()));
  return GetProperty(CSU_PROPERTY_EXTENDED_INFO, buffer);
}

bool CameraPort::GetVolumeList(VolumeList& list) {
  if (IsReleased()) return Fail();
  auto stream = MemoryStream::Create(kVolumeStreamCapacity);
  if (!stream) return Fail();
  if (!Call<CsuGetVolumeListFunction>(CSU_SLOT_GET_VOLUME_LIST, stream->Stream())) return false;
  if (!list.Parse(stream->Data(), stream->DataLength())) return Fail();
  return true;
}

bool CameraPort::FormatVolume(const std::string& volumeName) {
  if (IsReleased()) return Fail();
  return Call<CsuFormatVolumeFunction>(CSU_SLOT_FORMAT_VOLUME, volumeName.c_str(), uint32_t{0},
                                       uint32_t{0});
}

bool CameraPort::GetDevelopParams(uint32_t setNumber, DevelopParamsWords& record) {
  if (IsReleased()) return Fail();
  record[0] = setNumber;
  record[1] = 1;
  const bool ok = Call<CsuGetDevelopParamsFunction>(CSU_SLOT_GET_DEVELOP_PARAMS,
                                                    static_cast<void*>(record.data()));
  if (ok) record[0] = setNumber;
  return ok;
}

bool CameraPort::SetDevelopParams(uint32_t setNumber, const DevelopParamsWords& record) {
  if (IsReleased()) return Fail();
  DevelopParamsWords out = record;
  out[0] = setNumber;
  return Call<CsuSetDevelopParamsFunction>(CSU_SLOT_SET_DEVELOP_PARAMS,
                                           static_cast<void*>(out.data()));
}

bool CameraPort::GetParameterSet(uint32_t index, ParameterSetWords& record) {
  if (IsReleased()) return Fail();
  record[0] = index;
  record[1] = 1;
  const bool ok =
      Call<CsuRecordFunction>(CSU_SLOT_GET_PARAMETER_SET, uint32_t{CSU_PARAMETER_SET_SIZE},
                              static_cast<void*>(record.data()));
  if (ok) record[0] = index;
  return ok;
}

bool CameraPort::SetParameterSet(uint32_t index, const ParameterSetWords& record) {
  if (IsReleased()) return Fail();
  ParameterSetWords out = record;
  out[0] = index;
  return Call<CsuRecordFunction>(CSU_SLOT_SET_PARAMETER_SET, uint32_t{CSU_PARAMETER_SET_SIZE},
                                 static_cast<void*>(out.data()));
}

bool CameraPort::GetToneCurve(uint32_t index, ToneCurveWords& record) {
  if (IsReleased()) return Fail();
  record[0] = index;
  return Call<CsuRecordFunction>(CSU_SLOT_GET_TONE_CURVE, uint32_t{CSU_TONE_CURVE_SIZE},
                                 static_cast<void*>(record.data()));
}

bool CameraPort::SetToneCurve(uint32_t index, uint32_t word1, const ToneCurvePointWords& points) {
  if (IsReleased()) return Fail();
  ToneCurveWords out{};
  out[0] = index;
  out[1] = word1;
  std::copy(points.begin(), points.end(), out.begin() + 2);
  return Call<CsuRecordFunction>(CSU_SLOT_SET_TONE_CURVE, uint32_t{CSU_TONE_CURVE_SIZE},
                                 static_cast<void*>(out.data()));
}

bool CameraPort::GetWhiteBalanceData(uint32_t index, WhiteBalanceBytes& record) {
  if (IsReleased()) return Fail();
  bytes::StoreU32LE(record, 0, index);
  bytes::StoreU32LE(record, 4, 1);
  return Call<CsuRecordFunction>(CSU_SLOT_GET_WHITE_BALANCE_DATA, uint32_t{CSU_WHITE_BALANCE_SIZE},
                                 static_cast<void*>(record.data()));
}

bool CameraPort::SetWhiteBalanceData(uint32_t index, const WhiteBalanceBytes& record) {
  if (IsReleased()) return Fail();
  WhiteBalanceBytes out = record;
  bytes::StoreU32LE(out, 0, index);
  return Call<CsuRecordFunction>(CSU_SLOT_SET_WHITE_BALANCE_DATA, uint32_t{CSU_WHITE_BALANCE_SIZE},
                                 static_cast<void*>(out.data()));
}

bool CameraPort::GetPersonalFunctions(PersonalFunctionBytes& record) {
  if (IsReleased()) return Fail();
  record.fill(0);
  bytes::StoreU16LE(record, 0, 64);
  bytes::StoreU16LE(record, 64, 50);
  return Call<CsuRecordFunction>(CSU_SLOT_GET_PERSONAL_FUNCTIONS,
                                 uint32_t{CSU_PERSONAL_FUNCTIONS_SIZE},
                                 static_cast<void*>(record.data()));
}

bool CameraPort::SetPersonalFunctions(const PersonalFunctionBytes& record) {
  if (IsReleased()) return Fail();
  PersonalFunctionBytes out = record;
  bytes::StoreU16LE(out, 0, 64);
  bytes::StoreU16LE(out, 64, 50);
  return Call<CsuRecordFunction>(CSU_SLOT_SET_PERSONAL_FUNCTIONS,
                                 uint32_t{CSU_PERSONAL_FUNCTIONS_SIZE},
                                 static_cast<void*>(out.data()));
}

bool CameraPort::GetPersonalFunctionDataSize(uint32_t& size) {
  if (IsReleased()) return Fail();
  return Call<CsuGetPersonalFunctionDataSizeFunction>(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE,
                                                      &size);
}

bool CameraPort::GetPersonalFunctionData(std::span<uint8_t> buffer) {
  if (IsReleased()) return Fail();
  std::fill(buffer.begin(), buffer.end(), uint8_t{0});
  return Call<CsuGetPersonalFunctionDataFunction>(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA,
                                                  static_cast<uint32_t>(buffer.size()),
                                                  static_cast<void*>(buffer.data()));
}

bool CameraPort::SetPersonalFunctionData(std::span<const uint8_t> data) {
  if (IsReleased()) return Fail();
  return Call<CsuSetPersonalFunctionDataFunction>(CSU_SLOT_SET_PERSONAL_FUNCTION_DATA,
                                                  static_cast<uint32_t>(data.size()),
                                                  static_cast<const void*>(data.data()));
}

}  // namespace csu
