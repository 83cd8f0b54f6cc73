#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "camera/CameraTypes.h"

namespace csu {

// One personal white-balance slot (88 bytes, little-endian): slot number
// (1 = PC1 to 3 = PC3), onCamera, a 32-byte caption ending in a NUL, and 24
// data words whose meaning only the camera knows.
struct WhiteBalanceRecord {
  static constexpr size_t kCaptionSize = 32;
  static constexpr size_t kMaxCaptionLength = kCaptionSize - 1;
  static constexpr size_t kDataWords = 24;

  uint32_t slotNumber = 0;
  uint32_t onCamera = 0;
  std::array<char, kCaptionSize> caption{};
  std::array<uint16_t, kDataWords> data{};

  static WhiteBalanceRecord FromBytes(const WhiteBalanceBytes& bytes);
  WhiteBalanceBytes ToBytes() const;

  // The caption up to its NUL, never past the field.
  std::string Caption() const;
  // Keeps CaptionPrefix(text); the rest of the field is zeroed.
  void SetCaption(std::string_view text);
  // The longest start of text that fits the field with its NUL (31 bytes)
  // without splitting a UTF-8 character; a malformed byte counts as one.
  static std::string_view CaptionPrefix(std::string_view text);

  bool operator==(const WhiteBalanceRecord&) const = default;
};

// The code under which P.Fn-25's white balance names slot k (10, 11, 12).
constexpr uint16_t WhiteBalanceSlotCode(uint32_t slot) {
  return static_cast<uint16_t>(9 + slot);
}

}  // namespace csu
