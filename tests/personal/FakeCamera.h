/*
 * Plays the camera's side of the library's function table, with its contents in public members
 * that a test fills beforehand and inspects afterwards. A call arrives through a table entry
 * without any object, finds the live instance through a static pointer, and copies bytes between
 * the caller's buffer and the storage for that slot. The handlers return 0 or one common failure
 * code. Setters log the bytes before they decide whether to fail, so refused writes can be
 * inspected too.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "camsetui/camsetui.h"
#include "entry/CameraPort.h"

namespace csu::testing {

// A minimal host for the record exchanges: keeps the records the library
// reads and writes, logs every write, and fails the slots it is told to.
// One instance is active at a time (the table's functions reach it through
// a static pointer).
class FakeCamera {
 public:
  struct Write {
    int slot;
    std::vector<uint8_t> bytes;
  };

  // Each row is a whole record, index word included, and a read copies all of it over the caller's
  // record. Rows start zeroed, so a read of index 2 returns 0 in word 0 unless the test or an
  // earlier write has filled that row.
  std::array<std::array<uint32_t, 7>, 4> parameterSets{};  // index 0 = template
  std::array<std::array<uint32_t, 11>, 4> developSets{};
  std::array<std::array<uint32_t, 14>, 4> toneCurves{};
  std::array<std::array<uint8_t, 88>, 4> whiteBalance{};
  std::array<uint8_t, 114> personalFunctions{};
  std::vector<uint8_t> personalData;
  uint32_t reportedDataSize = UINT32_MAX;  // UINT32_MAX: personalData.size()

  std::set<int> failingSlots;
  std::vector<Write> writes;

  FakeCamera() {
    current_ = this;
    table_.fill(nullptr);
    // The handlers get no slot number when called, so each slot has its own instance of the
    // template with the number built in.
    Put(CSU_SLOT_GET_PARAMETER_SET, &GetRecord<CSU_SLOT_GET_PARAMETER_SET>);
    Put(CSU_SLOT_SET_PARAMETER_SET, &SetRecord<CSU_SLOT_SET_PARAMETER_SET>);
    Put(CSU_SLOT_GET_TONE_CURVE, &GetRecord<CSU_SLOT_GET_TONE_CURVE>);
    Put(CSU_SLOT_SET_TONE_CURVE, &SetRecord<CSU_SLOT_SET_TONE_CURVE>);
    Put(CSU_SLOT_GET_WHITE_BALANCE_DATA, &GetRecord<CSU_SLOT_GET_WHITE_BALANCE_DATA>);
    Put(CSU_SLOT_SET_WHITE_BALANCE_DATA, &SetRecord<CSU_SLOT_SET_WHITE_BALANCE_DATA>);
    Put(CSU_SLOT_GET_PERSONAL_FUNCTIONS, &GetRecord<CSU_SLOT_GET_PERSONAL_FUNCTIONS>);
    Put(CSU_SLOT_SET_PERSONAL_FUNCTIONS, &SetRecord<CSU_SLOT_SET_PERSONAL_FUNCTIONS>);
    Put(CSU_SLOT_GET_DEVELOP_PARAMS, &GetDevelop);
    Put(CSU_SLOT_SET_DEVELOP_PARAMS, &SetDevelop);
    Put(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE, &GetDataSize);
    Put(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA, &GetData);
    Put(CSU_SLOT_SET_PERSONAL_FUNCTION_DATA, &SetData);
  }
  ~FakeCamera() { current_ = nullptr; }
  FakeCamera(const FakeCamera&) = delete;
  FakeCamera& operator=(const FakeCamera&) = delete;

  const CsuCameraFunction* Table() const { return table_.data(); }

  // The writes made to one slot, in order.
  std::vector<Write> WritesTo(int slot) const {
    std::vector<Write> out;
    for (const Write& w : writes)
      if (w.slot == slot) out.push_back(w);
    return out;
  }

 private:
  static constexpr uint32_t kFail = 0x2001;

  template <typename F>
  void Put(int slot, F f) {
    // The table holds one common pointer type. A caller must cast an entry back to the handler's
    // real signature before calling it, so the signatures below have to match what the library
    // uses for each slot.
    table_[static_cast<size_t>(slot)] = reinterpret_cast<CsuCameraFunction>(f);
  }
  bool Fails(int slot) const { return failingSlots.count(slot) != 0; }

  // The storage behind a record slot, chosen by the index in word 0.
  static uint8_t* Store(int slot, uint32_t index, size_t& size) {
    FakeCamera& c = *current_;
    if (index > 3) return nullptr;
    switch (slot) {
      case CSU_SLOT_GET_PARAMETER_SET:
      case CSU_SLOT_SET_PARAMETER_SET:
        size = 28;
        return reinterpret_cast<uint8_t*>(c.parameterSets[index].data());
      case CSU_SLOT_GET_TONE_CURVE:
      case CSU_SLOT_SET_TONE_CURVE:
        size = 56;
        return reinterpret_cast<uint8_t*>(c.toneCurves[index].data());
      case CSU_SLOT_GET_WHITE_BALANCE_DATA:
      case CSU_SLOT_SET_WHITE_BALANCE_DATA:
        size = 88;
        return c.whiteBalance[index].data();
      default:
        size = 114;
        return c.personalFunctions.data();
    }
  }

  template <int Slot>
  static uint32_t GetRecord(uint32_t, uint32_t size, void* record) {
    if (current_->Fails(Slot)) return kFail;
    uint32_t index = 0;
    std::memcpy(&index, record, 4);
    size_t n = 0;
    // The personal-function record is a single one without an index, so its first bytes must not
    // be taken for one; 0 passes the range check in Store.
    uint8_t* from = Store(Slot, Slot == CSU_SLOT_GET_PERSONAL_FUNCTIONS ? 0 : index, n);
    if (!from || n != size) return kFail;
    std::memcpy(record, from, n);
    return 0;
  }

  template <int Slot>
  static uint32_t SetRecord(uint32_t, uint32_t size, void* record) {
    const uint8_t* p = static_cast<const uint8_t*>(record);
    // Logged ahead of the failure check and the size check, so a test can see attempts that were
    // refused.
    current_->writes.push_back({Slot, std::vector<uint8_t>(p, p + size)});
    if (current_->Fails(Slot)) return kFail;
    uint32_t index = 0;
    std::memcpy(&index, record, 4);
    size_t n = 0;
    uint8_t* to = Store(Slot, Slot == CSU_SLOT_SET_PERSONAL_FUNCTIONS ? 0 : index, n);
    if (!to || n != size) return kFail;
    std::memcpy(to, record, n);
    return 0;
  }

  static uint32_t GetDevelop(uint32_t, void* record) {
    if (current_->Fails(CSU_SLOT_GET_DEVELOP_PARAMS)) return kFail;
    uint32_t index = 0;
    std::memcpy(&index, record, 4);
    if (index > 3) return kFail;
    // This call carries no size, so the length is fixed at 44 bytes, the 11 words of a row.
    std::memcpy(record, current_->developSets[index].data(), 44);
    return 0;
  }

  static uint32_t SetDevelop(uint32_t, void* record) {
    const uint8_t* p = static_cast<const uint8_t*>(record);
    current_->writes.push_back({CSU_SLOT_SET_DEVELOP_PARAMS, std::vector<uint8_t>(p, p + 44)});
    if (current_->Fails(CSU_SLOT_SET_DEVELOP_PARAMS)) return kFail;
    uint32_t index = 0;
    std::memcpy(&index, record, 4);
    if (index > 3) return kFail;
    std::memcpy(current_->developSets[index].data(), record, 44);
    return 0;
  }

  static uint32_t GetDataSize(uint32_t, uint32_t* size) {
    if (current_->Fails(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE)) return kFail;
    FakeCamera& c = *current_;
    *size = c.reportedDataSize != UINT32_MAX ? c.reportedDataSize
                                             : static_cast<uint32_t>(c.personalData.size());
    return 0;
  }

  static uint32_t GetData(uint32_t, uint32_t size, void* buffer) {
    if (current_->Fails(CSU_SLOT_GET_PERSONAL_FUNCTION_DATA)) return kFail;
    FakeCamera& c = *current_;
    // Copies no more than there is, even when reportedDataSize promised more. With 40 bytes held
    // and 100 asked for, the last 60 bytes of the buffer stay as they were and the call still
    // succeeds.
    std::memcpy(buffer, c.personalData.data(), std::min<size_t>(size, c.personalData.size()));
    return 0;
  }

  static uint32_t SetData(uint32_t, uint32_t size, const void* data) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    current_->writes.push_back(
        {CSU_SLOT_SET_PERSONAL_FUNCTION_DATA, std::vector<uint8_t>(p, p + size)});
    if (current_->Fails(CSU_SLOT_SET_PERSONAL_FUNCTION_DATA)) return kFail;
    current_->personalData.assign(p, p + size);
    return 0;
  }

  std::array<CsuCameraFunction, CSU_FUNCTION_TABLE_SIZE> table_{};
  static inline FakeCamera* current_ = nullptr;
};

// A port over a fake camera.
struct FakeCameraPort {
  // Must stay declared ahead of the port, whose initialiser takes the table pointer from it; the
  // pointer is valid only while the camera lives.
  FakeCamera camera;
  CameraPort port{camera.Table(), 7, nullptr};
};

}  // namespace csu::testing
