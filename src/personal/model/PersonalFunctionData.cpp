/*
 * Keeps the camera's data block as raw bytes and reads or changes function entries in place. The
 * block is a 16-bit entry count followed by entries of varying length, each a header and then
 * 16-bit values. IndexEntries records where each known function starts, and the accessors go from
 * that offset to a flag or value. Whatever replaces the bytes must therefore rebuild or reset the
 * index before an accessor runs.
 */
#include "personal/model/PersonalFunctionData.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "camera/ByteOrder.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionCodes.h"
#include "personal/model/PersonalFunctionDefaults.h"

namespace csu {
namespace {

// Byte offsets of the 16-bit little-endian fields in an entry header. The length counts the whole
// entry, header included.
constexpr size_t kLengthField = 0;
constexpr size_t kNumberField = 2;
constexpr size_t kNumberAgainField = 4;
constexpr size_t kActiveField = 6;
constexpr size_t kRegisteredField = 8;

// The values that EqualData compares, per function: first and last value.
struct ComparedValues {
  uint16_t number;
  unsigned first;
  unsigned last;
};
// Functions missing from this table, such as 9, are compared by their flags alone. For 19 only the
// second value counts.
constexpr ComparedValues kCompared[] = {
    {1, 1, 1},  {2, 1, 1},  {3, 1, 1},  {4, 1, 2},  {5, 1, 2},  {8, 1, 1},
    {19, 2, 2}, {20, 1, 1}, {23, 1, 3}, {25, 1, 9}, {27, 1, 1}, {30, 1, 1},
};

}  // namespace

PersonalFunctionData PersonalFunctionData::MakeData(std::vector<uint8_t> buffer) {
  PersonalFunctionData d;
  // Taken before the move, which leaves the source vector without its contents.
  d.size_ = buffer.size();
  d.buffer_ = std::move(buffer);
  d.hasBuffer_ = true;
  d.IndexEntries();
  return d;
}

uint16_t PersonalFunctionData::Field(size_t at) const {
  return bytes::LoadU16LE(buffer_, at);
}
void PersonalFunctionData::SetField(size_t at, uint16_t v) {
  bytes::StoreU16LE(buffer_, at, v);
}

// Rebuilds the index from nothing. The walk stops at the first entry that does not fit, keeping
// those found before it. If a number occurs twice, the later entry wins.
void PersonalFunctionData::IndexEntries() {
  slots_ = MakeEmptySlots();
  if (!hasBuffer_ || size_ < 2) return;
  const unsigned count = Field(0);
  size_t p = 2;
  for (unsigned i = 0; i < count; ++i) {
    if (size_ - p < kEntryHeaderSize) break;
    const size_t length = Field(p + kLengthField);
    // The lower bound keeps the walk moving and stops valueCount from wrapping below zero; the
    // upper bound keeps p within size_, so size_ - p cannot wrap either.
    if (length < kEntryHeaderSize || length > size_ - p) break;
    const uint16_t a = Field(p + kNumberField);
    const uint16_t b = Field(p + kNumberAgainField);
    // An entry whose two numbers differ, or whose number is unknown, is left out of the index but
    // still stepped over by its length.
    if (a == b) {
      int slot = DataFunctionSlot(a);
      if (slot >= 0) slots_[static_cast<size_t>(slot)] = p;
    }
    p += length;
  }
}

bool PersonalFunctionData::AssignData(PersonalFunctionData& destination,
                                      const PersonalFunctionData& source) {
  if (&destination == &source) return true;
  // Reusing a large enough buffer needs no allocation and so cannot fail. The buffer keeps its
  // length and size_ marks the part in use: 200 bytes copied into a 300-byte buffer leave size_ at
  // 200.
  if (destination.hasBuffer_ && destination.buffer_.size() >= source.size_) {
    std::copy_n(source.buffer_.data(), source.size_, destination.buffer_.data());
    destination.size_ = source.size_;
    destination.IndexEntries();
    return true;
  }
  // Filled as a local first, so running out of memory leaves the destination untouched.
  std::vector<uint8_t> fresh;
  try {
    fresh.assign(source.buffer_.data(), source.buffer_.data() + source.size_);
  } catch (const std::bad_alloc&) {
    return false;
  }
  destination.buffer_ = std::move(fresh);
  destination.size_ = source.size_;
  destination.hasBuffer_ = true;
  destination.IndexEntries();
  return true;
}

// Compares meaning, not bytes: entry order and values outside kCompared make no difference. Both
// holders must have the same functions with the same flags before values are looked at.
bool PersonalFunctionData::EqualData(const PersonalFunctionData& a, const PersonalFunctionData& b) {
  if (a.size_ == 0 || b.size_ == 0) return a.size_ == 0 && b.size_ == 0;
  for (uint16_t number : kDataFunctionNumbers) {
    const bool hasA = a.HasEntry(number), hasB = b.HasEntry(number);
    if (hasA != hasB) return false;
    if (!hasA) continue;
    if (a.active(number) != b.active(number) || a.registered(number) != b.registered(number))
      return false;
  }
  for (const ComparedValues& c : kCompared) {
    if (!a.HasEntry(c.number)) continue;
    // These are optionals, so a value missing from both entries counts as equal and one missing
    // from a single side as a difference.
    for (unsigned k = c.first; k <= c.last; ++k)
      if (a.value(c.number, k) != b.value(c.number, k)) return false;
  }
  return true;
}

void PersonalFunctionData::ReleaseData() {
  buffer_.clear();
  buffer_.shrink_to_fit();
  size_ = 0;
  hasBuffer_ = false;
  // The old offsets point into the buffer just given up, so they must go with it.
  slots_ = MakeEmptySlots();
}

std::optional<size_t> PersonalFunctionData::EntryOffset(unsigned number) const {
  int slot = DataFunctionSlot(number);
  if (slot < 0 || slots_[static_cast<size_t>(slot)] == kNoEntry) return std::nullopt;
  return slots_[static_cast<size_t>(slot)];
}

// An absent function reads as 0, the same as a cleared flag; HasEntry tells the two apart.
uint16_t PersonalFunctionData::registered(unsigned number) const {
  auto at = EntryOffset(number);
  return at ? Field(*at + kRegisteredField) : 0;
}

uint16_t PersonalFunctionData::active(unsigned number) const {
  auto at = EntryOffset(number);
  return at ? Field(*at + kActiveField) : 0;
}

FunctionState PersonalFunctionData::state(unsigned number) const {
  return FunctionStateFromFlags(registered(number), active(number));
}

bool PersonalFunctionData::setState(unsigned number, FunctionState s) {
  auto at = EntryOffset(number);
  if (!at) return false;
  FunctionFlags f = FlagsFromFunctionState(s);
  SetField(*at + kActiveField, static_cast<uint16_t>(f.active));
  SetField(*at + kRegisteredField, static_cast<uint16_t>(f.registered));
  return true;
}

// An odd trailing byte is dropped: 5 bytes after the header make 2 values.
size_t PersonalFunctionData::valueCount(unsigned number) const {
  auto at = EntryOffset(number);
  if (!at) return 0;
  return (Field(*at + kLengthField) - kEntryHeaderSize) / 2;
}

// Values count from 1, so value 3 starts 4 bytes after the header. A k that passes the check
// proves the entry exists, which is why EntryOffset can be dereferenced unchecked.
std::optional<size_t> PersonalFunctionData::ValueOffset(unsigned number, unsigned k) const {
  if (k == 0 || k > valueCount(number)) return std::nullopt;
  return *EntryOffset(number) + kEntryHeaderSize + 2 * (k - 1);
}

std::optional<uint16_t> PersonalFunctionData::value(unsigned number, unsigned k) const {
  auto at = ValueOffset(number, k);
  if (!at) return std::nullopt;
  return Field(*at);
}

bool PersonalFunctionData::setValue(unsigned number, unsigned k, uint16_t v) {
  auto at = ValueOffset(number, k);
  if (!at) return false;
  SetField(*at, v);
  return true;
}

// Changes only entries and values the data already has; it adds none, and absent ones are passed
// over silently.
void PersonalFunctionData::ApplyDefaults(const PersonalFunctionModel& model) {
  namespace d = pfdefault;
  // Writes `code` into the bits of `mask` of value k, where the entry has it.
  auto put = [this](unsigned number, unsigned k, uint32_t mask, uint32_t code) {
    // Bits outside the mask survive: 0x1234 with mask 0xFF and code 0x10 becomes 0x1210.
    if (auto v = value(number, k))
      setValue(number, k, static_cast<uint16_t>(ReplaceBits(*v, mask, code)));
  };
  constexpr uint32_t kAll = 0xFFFF;
  for (uint16_t number : model.functions) setState(number, FunctionState::Empty);

  put(1, 1, kShootingModeMask, d::kAllowedShootingModes);
  put(2, 1, kMeteringModeMask, d::kAllowedMeteringModes);
  put(3, 1, kMeteringModeMask, d::kManualMetering);
  put(4, 1, kCodeByteMask, model.defaultMaxShutter);
  put(4, 2, kCodeByteMask, d::kMinShutterSpeed);
  put(5, 1, kCodeByteMask, d::kMaxAperture);
  put(5, 2, kCodeByteMask, d::kMinAperture);
  put(8, 1, kAll, d::kBracketShots);
  put(19, pfdata::kContinuousSpeed, kAll, d::kLowSpeed);
  put(20, 1, kAll, model.defaultFrameLimit);
  for (unsigned t = 0; t < 3; ++t) put(23, 1 + t, kAll, d::kTimers[t]);
  // Setting s is value s + 1 of function 25, so the order of ClearSetting, the model's masks and
  // the defaults must agree.
  for (unsigned s = 0; s < kClearSettingCount; ++s)
    put(25, 1 + s, model.clearMasks[s], d::kClearSettings[s]);
  put(27, 1, kDialChoiceMask, d::kDialChoice);
  put(30, 1, kAll, d::kEnlargement);
}

}  // namespace csu
