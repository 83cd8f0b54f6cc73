#pragma once

#include <cstdint>

#include "camera/ErrorNumber.h"

namespace csu {

// Why a dialog failed or ended, packed into 32 bits:
// bits 31-30 EndClass, bits 29-24 OriginCode, bits 23-0 ErrorNumber.
enum class EndClass : uint32_t {
  None = 0,           // nothing to do
  Error = 1,          // an error that does not end the dialog
  PortionEnd = 2,     // end this dialog only
  CompulsoryEnd = 3,  // end every dialog up to the main dialog
};

// The dialog that raised an EndCode.
enum class OriginCode : uint32_t {
  SinglePageSettings = 0x01,
  BasicSettingsPage = 0x02,
  DetailedSettingsPage = 0x04,
  FormatProgress = 0x05,
  DevelopingParameters = 0x06,
  Parameters = 0x08,
  ParameterSetPage = 0x09,
  ToneCurve = 0x0A,
  TabbedSettings = 0x0B,  // also the personal white-balance dialog
  PersonalWhiteBalance = 0x0B,
  MessageBox = 0x0E,
  SelectSlot = 0x11,
  PersonalFunctions = 0x14,
};

class EndCode {
 public:
  constexpr EndCode() = default;
  constexpr explicit EndCode(uint32_t value) : value_(value) {}
  // The OriginCode alone: EndClass 0, ErrorNumber 0.
  constexpr explicit EndCode(OriginCode origin)
      : value_((static_cast<uint32_t>(origin) & 0x3Fu) << 24) {}

  constexpr uint32_t Value() const { return value_; }
  constexpr EndClass Class() const { return static_cast<EndClass>(value_ >> 30); }
  constexpr OriginCode Origin() const { return static_cast<OriginCode>((value_ >> 24) & 0x3Fu); }
  constexpr uint32_t Number() const { return value_ & 0xFFFFFFu; }
  constexpr bool HasNumber() const { return Number() != 0; }

  // Keeps the OriginCode and replaces class and number.
  constexpr void Set(EndClass endClass, uint32_t number) {
    value_ =
        (static_cast<uint32_t>(endClass) << 30) | (value_ & 0x3F000000u) | (number & 0xFFFFFFu);
  }
  constexpr void SetCompulsory(ErrorNumber number) {
    Set(EndClass::CompulsoryEnd, static_cast<uint32_t>(number));
  }
  constexpr void SetInvalidInput() {
    Set(EndClass::Error, static_cast<uint32_t>(ErrorNumber::InvalidInput));
  }
  // Back to the OriginCode alone.
  constexpr void Reset() { value_ &= 0x3F000000u; }

  friend constexpr bool operator==(EndCode, EndCode) = default;

 private:
  uint32_t value_ = 0;
};

}  // namespace csu
