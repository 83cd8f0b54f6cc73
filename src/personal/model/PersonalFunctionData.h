#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "personal/model/FunctionState.h"
#include "personal/model/PersonalFunctionModel.h"

namespace csu {

// The kind-4 personal functions: the camera's variable-length data (a 16-bit
// entry count, then one FunctionEntry per function, little-endian) and an
// index of the 25 known functions into it.
//
// FunctionEntry: u16 length (header included), u16 number, u16 number again,
// u16 active, u16 registered, u16 spare, u16 value type, then 16-bit values.
//
// The data comes from the camera or a file and is not trusted: the index
// stops at the first entry that would run past the end of the data or is
// shorter than its own header, and values outside their entry do not exist.
// Entries the index does not hold stay in the buffer byte for byte.
class PersonalFunctionData {
 public:
  static constexpr size_t kEntryHeaderSize = 14;
  static constexpr size_t kSlotCount = 25;

  PersonalFunctionData() = default;

  // Takes over the buffer as the data and indexes it.
  static PersonalFunctionData MakeData(std::vector<uint8_t> buffer);

  // Rebuilds the index from scratch (a later entry of the same number
  // replaces an earlier one).
  void IndexEntries();

  // Makes `destination` an independent copy of `source`, reusing the
  // destination's buffer when it is large enough. False only when memory runs
  // out; the destination is then unchanged.
  static bool AssignData(PersonalFunctionData& destination, const PersonalFunctionData& source);

  // Compares the flags and the meaningful values of the 25 functions; the
  // spare word, the value type, unused values and foreign entries take no part.
  static bool EqualData(const PersonalFunctionData& a, const PersonalFunctionData& b);

  void ReleaseData();

  // Writes the model's default state and values into every indexed entry;
  // value bits that a default does not name stay as they were.
  void ApplyDefaults(const PersonalFunctionModel& model = Kind4FunctionModel());

  bool HasBuffer() const { return hasBuffer_; }
  size_t size() const { return size_; }
  std::span<const uint8_t> bytes() const { return {buffer_.data(), size_}; }

  // Offset of the function's entry in the data, if the index holds one.
  std::optional<size_t> EntryOffset(unsigned number) const;
  bool HasEntry(unsigned number) const { return EntryOffset(number).has_value(); }

  // Flags of a function; 0 when it has no entry.
  uint16_t registered(unsigned number) const;
  uint16_t active(unsigned number) const;
  FunctionState state(unsigned number) const;
  // False when the function has no entry.
  bool setState(unsigned number, FunctionState state);

  // Number of 16-bit values that the function's entry carries.
  size_t valueCount(unsigned number) const;
  // Value k (from 1) of a function, if its entry carries it.
  std::optional<uint16_t> value(unsigned number, unsigned k) const;
  // False when the entry is missing or does not carry value k.
  bool setValue(unsigned number, unsigned k, uint16_t v);

 private:
  static constexpr size_t kNoEntry = SIZE_MAX;

  uint16_t Field(size_t at) const;
  void SetField(size_t at, uint16_t v);
  std::optional<size_t> ValueOffset(unsigned number, unsigned k) const;

  std::vector<uint8_t> buffer_;  // may be larger than the data after an in-place copy
  size_t size_ = 0;
  bool hasBuffer_ = false;
  std::array<size_t, kSlotCount> slots_ = MakeEmptySlots();

  static constexpr std::array<size_t, kSlotCount> MakeEmptySlots() {
    std::array<size_t, kSlotCount> s{};
    for (auto& x : s) x = kNoEntry;
    return s;
  }
};

// Value numbers of the kind-4 entries.
namespace pfdata {
inline constexpr unsigned kContinuousSpeed = 2;    // P.Fn-19 (value 1 unused)
inline constexpr unsigned kClearWhiteBalance = 7;  // P.Fn-25
inline constexpr unsigned kClearParameters = 8;    // P.Fn-25
}  // namespace pfdata

}  // namespace csu
