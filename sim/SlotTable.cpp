// The camera function table of the virtual camera: one function per slot,
// each finding its camera by handle and doing its work on the camera's state.
#include <algorithm>
#include <array>
#include <cstring>

#include "sim/VirtualCamera.h"

namespace csu::sim {

// The returned reference counts as a call under way, so the camera cannot finish its destruction
// while a slot function holds it. It tests false when no camera has the handle.
CameraRef CameraByHandle(uint32_t handle);  // VirtualCamera.cpp

namespace {

// Returned before Dispatch is reached, for an unknown handle and also for a null pointer where one
// is needed. Such a call leaves no entry in the call log and cannot be failed by a set fault.
constexpr uint32_t kNoCamera = 0x00000001;
// Returned from inside the work, so a refused argument still appears in the log with its result.
constexpr uint32_t kBadArgument = VirtualCamera::kUnsupportedError;

// i counts 32-bit words, not bytes: Word(record, 1) reads bytes 4 to 7. The copy through memcpy
// allows a record at any alignment.
uint32_t Word(const void* p, size_t i) {
  uint32_t w;
  std::memcpy(&w, static_cast<const uint8_t*>(p) + 4 * i, 4);
  return w;
}

void PutWord(void* p, size_t i, uint32_t w) {
  std::memcpy(static_cast<uint8_t*>(p) + 4 * i, &w, 4);
}

// The size bounds what GetProperty writes and sets how many bytes Dispatch copies into the log. An
// unknown id counts as 4, so the caller's buffer must hold 4 bytes even for an id that is then
// refused.
size_t PropertySize(uint32_t id, const void* buffer) {
  switch (id) {
    case CSU_PROPERTY_OWNER_NAME:
      return CSU_OWNER_NAME_SIZE;
    case CSU_PROPERTY_FIRMWARE_VERSION:
      return CSU_FIRMWARE_VERSION_SIZE;
    case CSU_PROPERTY_EXTENDED_INFO: {
      uint16_t size;
      std::memcpy(&size, buffer, 2);  // the library stores the buffer's size here
      return size;
    }
    default:
      return 4;
  }
}

// A text cut, between characters, to the buffer with its NUL.
void CopyText(const std::string& text, void* buffer, size_t size) {
  // size must be at least 1, since size - 1 would wrap round at 0. With a size of 32, at most 31
  // bytes of text are kept; bytes after the NUL stay as the caller left them.
  auto* out = static_cast<char*>(buffer);
  const std::string fitted = Utf8Prefix(text, size - 1);
  std::memcpy(out, fitted.data(), fitted.size());
  out[fitted.size()] = '\0';
}

// --- the slots -------------------------------------------------------------

uint32_t GetDeviceInfo(uint32_t handle, void* info) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !info) return kNoCamera;
  return c->Dispatch(CSU_SLOT_GET_DEVICE_INFO, {}, info, CSU_DEVICE_INFO_SIZE, CSU_DEVICE_INFO_SIZE,
                     [info](CameraState& s, CallRecord&) {
                       std::memset(info, 0, CSU_DEVICE_INFO_SIZE);
                       PutWord(info, 0, s.deviceInfoWord);
                       // A name of 64 characters or more fills the field without a NUL.
                       std::memcpy(static_cast<char*>(info) + 4, s.modelName.data(),
                                   std::min<size_t>(s.modelName.size(), CSU_MODEL_NAME_SIZE));
                       return 0u;
                     });
}

uint32_t CloseConnection(uint32_t handle) {
  CameraRef c = CameraByHandle(handle);
  if (!c) return kNoCamera;
  return c->Dispatch(CSU_SLOT_CLOSE_CONNECTION, {}, nullptr, 0, 0,
                     [](CameraState&, CallRecord&) { return 0u; });
}

uint32_t GetVolumeList(uint32_t handle, CsuMemoryStream* stream) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !stream) return kNoCamera;
  // The answer leaves through the stream, not through a buffer Dispatch could copy, so no data
  // pointer is passed and the work fills r.out itself.
  return c->Dispatch(CSU_SLOT_GET_VOLUME_LIST, {}, nullptr, 0, 0,
                     [stream](CameraState& s, CallRecord& r) {
                       std::vector<uint8_t> bytes = s.rawVolumeList;
                       if (bytes.empty()) {
                         auto put = [&bytes](const void* p, size_t n) {
                           const auto* b = static_cast<const uint8_t*>(p);
                           bytes.insert(bytes.end(), b, b + n);
                         };
                         // Layout: a 4-byte count, then per volume 12 bytes of fixed fields and
                         // the name with its NUL, without padding. One volume named "A:" gives 4 +
                         // 12 + 3 = 19 bytes; no volumes give just the count.
                         const uint32_t count = static_cast<uint32_t>(s.volumes.size());
                         put(&count, 4);
                         for (const Volume& v : s.volumes) {
                           put(&v.a, 2);
                           put(&v.b, 2);
                           put(&v.totalSize, 4);
                           put(&v.freeSize, 4);
                           put(v.name.c_str(), v.name.size() + 1);
                         }
                       }
                       uint32_t error = 0;
                       stream->Open(stream->state, 1, &error);
                       int32_t length = static_cast<int32_t>(bytes.size());
                       stream->Write(stream->state, bytes.data(), &length, &error);
                       // error is tested once, after both stream calls. r.out is set only when it
                       // is still 0, so a failed stream leaves the logged output empty.
                       if (error != 0) return kBadArgument;
                       r.out = bytes;
                       return 0u;
                     });
}

uint32_t GetProperty(uint32_t handle, uint32_t id, void* buffer) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !buffer) return kNoCamera;
  const size_t size = PropertySize(id, buffer);
  return c->Dispatch(CSU_SLOT_GET_PROPERTY, {id}, buffer, size, size,
                     [id, buffer, size](CameraState& s, CallRecord&) {
                       switch (id) {
                         case CSU_PROPERTY_OWNER_NAME:
                           CopyText(s.ownerName, buffer, size);
                           // The u suffix is needed: the lambda's return type is deduced, and a
                           // plain int 0 would clash with the unsigned kBadArgument below.
                           return 0u;
                         case CSU_PROPERTY_FIRMWARE_VERSION:
                           CopyText(s.firmwareVersion, buffer, size);
                           return 0u;
                         case CSU_PROPERTY_CAMERA_TIME:
                           std::memcpy(buffer, &s.cameraTime, 4);
                           return 0u;
                         case CSU_PROPERTY_BATTERY_STATE:
                           PutWord(buffer, 0, s.batteryState);
                           return 0u;
                         case CSU_PROPERTY_CAMERA_FLAGS:
                           PutWord(buffer, 0, s.flags);
                           return 0u;
                         case CSU_PROPERTY_BODY_ID:
                           PutWord(buffer, 0, s.bodyId);
                           return 0u;
                         case CSU_PROPERTY_EXTENDED_INFO: {
                           // This check must keep size at 654 or more, because the unsigned
                           // subtraction below would otherwise wrap to a huge room.
                           if (size < CSU_EXTENDED_INFO_BASE_SIZE) return kBadArgument;
                           auto* b = static_cast<uint8_t*>(buffer);
                           // Words that fit after the count: a size of 700 leaves 46 bytes, so 11
                           // words, and the last 2 bytes stay unused.
                           const size_t room = (size - 654) / 4;
                           const size_t n = std::min(room, s.extendedInfo.size());
                           const uint16_t count = static_cast<uint16_t>(n);
                           // The count stored is that of the words copied, which may be fewer than
                           // the camera holds; GetExtendedInfoCount gives the full number. The 652
                           // bytes before it keep what the caller sent.
                           std::memcpy(b + 652, &count, 2);
                           for (size_t i = 0; i < n; ++i)
                             std::memcpy(b + 654 + 4 * i, &s.extendedInfo[i], 4);
                           return 0u;
                         }
                         default:
                           return kBadArgument;
                       }
                     });
}

uint32_t SetProperty(uint32_t handle, uint32_t id, const void* value) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !value) return kNoCamera;
  // Bytes of value to log. Any id but the owner name is taken as one word, so the caller must
  // supply 4 readable bytes even for an id that is refused.
  size_t size = 4;
  if (id == CSU_PROPERTY_OWNER_NAME) {
    // A name that fills the field needs no NUL, hence the bounded scan. "Ann" gives 3, then 4 with
    // its NUL; the work scans again and stores 3 characters.
    size = strnlen(static_cast<const char*>(value), CSU_OWNER_NAME_SIZE);
    if (size < CSU_OWNER_NAME_SIZE) ++size;  // log the NUL too
  }
  return c->Dispatch(CSU_SLOT_SET_PROPERTY, {id}, value, size, 0,
                     [id, value, size](CameraState& s, CallRecord&) {
                       switch (id) {
                         case CSU_PROPERTY_OWNER_NAME:
                           s.ownerName.assign(static_cast<const char*>(value),
                                              strnlen(static_cast<const char*>(value), size));
                           return 0u;
                         case CSU_PROPERTY_CAMERA_TIME:
                           std::memcpy(&s.cameraTime, value, 4);
                           return 0u;
                         default:
                           return kBadArgument;
                       }
                     });
}

uint32_t FormatVolume(uint32_t handle, const char* name, uint32_t zero1, uint32_t zero2) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !name) return kNoCamera;
  // At most 512 bytes of the name are compared. They are copied into the lambda, as Dispatch may
  // wait long before the work runs. The two number arguments go only into the log.
  const size_t length = strnlen(name, 512);
  return c->Dispatch(CSU_SLOT_FORMAT_VOLUME, {zero1, zero2}, name, length, 0,
                     [volume = std::string(name, length)](CameraState& s, CallRecord&) {
                       for (Volume& v : s.volumes) {
                         // A volume whose sizes are both 0 is passed over even when its name
                         // matches, and the search goes on. Otherwise formatting makes all space
                         // free: 200 free of 1000 becomes 1000.
                         if (v.name == volume && (v.totalSize != 0 || v.freeSize != 0)) {
                           v.freeSize = v.totalSize;
                           return 0u;
                         }
                       }
                       return kBadArgument;
                     });
}

// Records kept in a map by their word 0. Set: onCamera (word 1) 1 stores,
// 0 deletes. Get: fills the record when the camera holds it, else word 1 = 0.
template <size_t Words, typename Map>
uint32_t SetRecord(Map& map, void* record, uint32_t minKey, uint32_t maxKey) {
  const uint32_t key = Word(record, 0);
  if (key < minKey || key > maxKey) return kBadArgument;
  // Any word 1 other than 0 stores. Deleting a key that is not held still succeeds.
  if (Word(record, 1) == 0) {
    map.erase(key);
  } else {
    auto& stored = map[key];
    // The whole record is kept, key and word 1 included, so GetRecord can copy it back as it is.
    // Words * 4 must equal the byte size of the map's array.
    std::memcpy(stored.data(), record, Words * 4);
  }
  return 0;
}

template <size_t Words, typename Map>
uint32_t GetRecord(Map& map, void* record, uint32_t minKey, uint32_t maxKey) {
  const uint32_t key = Word(record, 0);
  if (key < minKey || key > maxKey) return kBadArgument;
  auto it = map.find(key);
  if (it == map.end()) {
    // Word 0 keeps the key the caller asked for, and clearing the rest makes word 1 read 0. For 7
    // words that is 24 bytes from offset 4. A record not held is thus an answer, not an error.
    std::memset(static_cast<uint8_t*>(record) + 4, 0, Words * 4 - 4);
    return 0;
  }
  std::memcpy(record, it->second.data(), Words * 4);
  return 0;
}

uint32_t SetDevelopParams(uint32_t handle, void* record) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !record) return kNoCamera;
  return c->Dispatch(CSU_SLOT_SET_DEVELOP_PARAMS, {}, record, CSU_DEVELOP_PARAMS_SIZE, 0,
                     [record](CameraState& s, CallRecord&) {
                       return SetRecord<11>(s.developParams, record, 1, 3);
                     });
}

uint32_t GetDevelopParams(uint32_t handle, void* record) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !record) return kNoCamera;
  return c->Dispatch(CSU_SLOT_GET_DEVELOP_PARAMS, {}, record, CSU_DEVELOP_PARAMS_SIZE,
                     CSU_DEVELOP_PARAMS_SIZE, [record](CameraState& s, CallRecord&) {
                       return GetRecord<11>(s.developParams, record, 1, 3);
                     });
}

// Slots 45 to 56 carry the record's size first; any other size is refused.
template <int Slot, uint32_t Size, typename Action>
uint32_t RecordSlot(uint32_t handle, uint32_t size, void* record, bool read, Action action) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !record) return kNoCamera;
  // When the size is wrong, record's true length is unknown, so no byte of it is logged or
  // touched; the size itself is still logged as an argument and the work answers kBadArgument.
  // read is false for the setters, whose record is not an output.
  return c->Dispatch(
      Slot, {size}, record, size == Size ? Size : 0, read && size == Size ? Size : 0,
      [=](CameraState& s, CallRecord&) { return size == Size ? action(s, record) : kBadArgument; });
}

uint32_t SetParameterSet(uint32_t handle, uint32_t size, void* record) {
  return RecordSlot<CSU_SLOT_SET_PARAMETER_SET, CSU_PARAMETER_SET_SIZE>(
      handle, size, record, false,
      [](CameraState& s, void* r) { return SetRecord<7>(s.parameterSets, r, 1, 3); });
}

uint32_t GetParameterSet(uint32_t handle, uint32_t size, void* record) {
  // Index 0 can be read here but not written, as SetParameterSet accepts only 1 to 3.
  return RecordSlot<CSU_SLOT_GET_PARAMETER_SET, CSU_PARAMETER_SET_SIZE>(
      handle, size, record, true,
      [](CameraState& s, void* r) { return GetRecord<7>(s.parameterSets, r, 0, 3); });
}

uint32_t SetToneCurve(uint32_t handle, uint32_t size, void* record) {
  return RecordSlot<CSU_SLOT_SET_TONE_CURVE, CSU_TONE_CURVE_SIZE>(
      handle, size, record, false,
      [](CameraState& s, void* r) { return SetRecord<14>(s.toneCurves, r, 1, 3); });
}

uint32_t GetToneCurve(uint32_t handle, uint32_t size, void* record) {
  return RecordSlot<CSU_SLOT_GET_TONE_CURVE, CSU_TONE_CURVE_SIZE>(
      handle, size, record, true,
      [](CameraState& s, void* r) { return GetRecord<14>(s.toneCurves, r, 1, 3); });
}

uint32_t SetWhiteBalanceData(uint32_t handle, uint32_t size, void* record) {
  // The stored array holds bytes, not words: 22 words of 4 bytes make its 88.
  return RecordSlot<CSU_SLOT_SET_WHITE_BALANCE_DATA, CSU_WHITE_BALANCE_SIZE>(
      handle, size, record, false,
      [](CameraState& s, void* r) { return SetRecord<22>(s.whiteBalance, r, 1, 3); });
}

uint32_t GetWhiteBalanceData(uint32_t handle, uint32_t size, void* record) {
  return RecordSlot<CSU_SLOT_GET_WHITE_BALANCE_DATA, CSU_WHITE_BALANCE_SIZE>(
      handle, size, record, true,
      [](CameraState& s, void* r) { return GetRecord<22>(s.whiteBalance, r, 1, 3); });
}

uint32_t SetPersonalFunctions(uint32_t handle, uint32_t size, void* record) {
  return RecordSlot<CSU_SLOT_SET_PERSONAL_FUNCTIONS, CSU_PERSONAL_FUNCTIONS_SIZE>(
      handle, size, record, false, [](CameraState& s, void* r) {
        // An empty record marks a camera that does not offer it, so a set can replace the record
        // but never create it.
        if (s.personalFunctions.empty()) return kBadArgument;
        // The vector is not resized here, so it must already hold the full record whenever it is
        // not empty.
        std::memcpy(s.personalFunctions.data(), r, CSU_PERSONAL_FUNCTIONS_SIZE);
        return 0u;
      });
}

uint32_t GetPersonalFunctions(uint32_t handle, uint32_t size, void* record) {
  return RecordSlot<CSU_SLOT_GET_PERSONAL_FUNCTIONS, CSU_PERSONAL_FUNCTIONS_SIZE>(
      handle, size, record, true, [](CameraState& s, void* r) {
        if (s.personalFunctions.empty()) return kBadArgument;
        std::memcpy(r, s.personalFunctions.data(), CSU_PERSONAL_FUNCTIONS_SIZE);
        return 0u;
      });
}

uint32_t GetExtendedInfoCount(uint32_t handle, uint32_t* count) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !count) return kNoCamera;
  return c->Dispatch(
      CSU_SLOT_GET_EXTENDED_INFO_COUNT, {}, nullptr, 0, 4, [count](CameraState& s, CallRecord& r) {
        *count = static_cast<uint32_t>(s.extendedInfo.size());
        r.out.assign(reinterpret_cast<uint8_t*>(count), reinterpret_cast<uint8_t*>(count) + 4);
        return 0u;
      });
}

uint32_t GetPersonalFunctionDataSize(uint32_t handle, uint32_t* size) {
  CameraRef c = CameraByHandle(handle);
  if (!c || !size) return kNoCamera;
  return c->Dispatch(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE, {}, nullptr, 0, 0,
                     [size](CameraState& s, CallRecord& r) {
                       if (s.personalFunctionData.empty()) return kBadArgument;
                       *size = static_cast<uint32_t>(s.personalFunctionData.size());
                       r.out.assign(reinterpret_cast<uint8_t*>(size),
                                    reinterpret_cast<uint8_t*>(size) + 4);
                       return 0u;
                     });
}

uint32_t GetPersonalFunctionData(uint32_t handle, uint32_t size, void* buffer) {
  CameraRef c = CameraByHandle(handle);
  // A null buffer passes with size 0, but the work then refuses the call: either no data is held
  // or 0 is too small. The copy is therefore never reached with a null buffer.
  if (!c || (!buffer && size > 0)) return kNoCamera;
  return c->Dispatch(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA, {size}, nullptr, 0, size,
                     [size, buffer](CameraState& s, CallRecord&) {
                       // A larger buffer is accepted: with 10 bytes held, a size of 8 is refused,
                       // while 12 gets the 10 bytes and keeps its last 2 untouched.
                       if (s.personalFunctionData.empty() || size < s.personalFunctionData.size()) {
                         return kBadArgument;
                       }
                       std::memcpy(buffer, s.personalFunctionData.data(),
                                   s.personalFunctionData.size());
                       return 0u;
                     });
}

uint32_t SetPersonalFunctionData(uint32_t handle, uint32_t size, const void* data) {
  CameraRef c = CameraByHandle(handle);
  if (!c || (!data && size > 0)) return kNoCamera;
  return c->Dispatch(CSU_SLOT_SET_PERSONAL_FUNCTION_DATA, {size}, data, size, 0,
                     [size, data](CameraState& s, CallRecord&) {
                       if (s.personalFunctionData.empty()) return kBadArgument;
                       const auto* b = static_cast<const uint8_t*>(data);
                       // The new data may be longer or shorter than the old. A size of 0 leaves it
                       // empty, and from then on this slot and the two that read the data or its
                       // size refuse.
                       s.personalFunctionData.assign(b, b + size);
                       return 0u;
                     });
}

template <typename F>
CsuCameraFunction Slot(F f) {
  // The table has one pointer type for functions of differing signatures. A caller must cast an
  // entry back to its slot's exact signature before calling it; the compiler cannot check this.
  return reinterpret_cast<CsuCameraFunction>(f);
}

std::array<CsuCameraFunction, CSU_FUNCTION_TABLE_SIZE> MakeTable() {
  // The braces set all entries to null, so a slot not assigned below holds a null pointer.
  std::array<CsuCameraFunction, CSU_FUNCTION_TABLE_SIZE> t{};
  t[CSU_SLOT_GET_DEVICE_INFO] = Slot(&GetDeviceInfo);
  t[CSU_SLOT_CLOSE_CONNECTION] = Slot(&CloseConnection);
  t[CSU_SLOT_GET_VOLUME_LIST] = Slot(&GetVolumeList);
  t[CSU_SLOT_GET_PROPERTY] = Slot(&GetProperty);
  t[CSU_SLOT_SET_PROPERTY] = Slot(&SetProperty);
  t[CSU_SLOT_FORMAT_VOLUME] = Slot(&FormatVolume);
  t[CSU_SLOT_SET_DEVELOP_PARAMS] = Slot(&SetDevelopParams);
  t[CSU_SLOT_GET_DEVELOP_PARAMS] = Slot(&GetDevelopParams);
  t[CSU_SLOT_SET_PARAMETER_SET] = Slot(&SetParameterSet);
  t[CSU_SLOT_GET_PARAMETER_SET] = Slot(&GetParameterSet);
  t[CSU_SLOT_SET_TONE_CURVE] = Slot(&SetToneCurve);
  t[CSU_SLOT_GET_TONE_CURVE] = Slot(&GetToneCurve);
  t[CSU_SLOT_SET_WHITE_BALANCE_DATA] = Slot(&SetWhiteBalanceData);
  t[CSU_SLOT_GET_WHITE_BALANCE_DATA] = Slot(&GetWhiteBalanceData);
  t[CSU_SLOT_SET_PERSONAL_FUNCTIONS] = Slot(&SetPersonalFunctions);
  t[CSU_SLOT_GET_PERSONAL_FUNCTIONS] = Slot(&GetPersonalFunctions);
  t[CSU_SLOT_GET_EXTENDED_INFO_COUNT] = Slot(&GetExtendedInfoCount);
  t[CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE] = Slot(&GetPersonalFunctionDataSize);
  t[CSU_SLOT_GET_PERSONAL_FUNCTION_DATA] = Slot(&GetPersonalFunctionData);
  t[CSU_SLOT_SET_PERSONAL_FUNCTION_DATA] = Slot(&SetPersonalFunctionData);
  return t;
}

}  // namespace

const CsuCameraFunction* SlotTable() {
  // Built once, on the first call, which C++ makes thread-safe, and then shared by all cameras,
  // since the functions find their camera by handle.
  static const std::array<CsuCameraFunction, CSU_FUNCTION_TABLE_SIZE> table = MakeTable();
  return table.data();
}

}  // namespace csu::sim
