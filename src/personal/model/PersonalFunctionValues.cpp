/*
 * Compares and resets the word-based settings. A reset overwrites just the bits a default code
 * occupies, so other bits held in the same word survive it.
 */
#include "personal/model/PersonalFunctionValues.h"

#include "personal/model/PersonalFunctionCodes.h"
#include "personal/model/PersonalFunctionDefaults.h"

namespace csu {

bool PersonalFunctionValues::SameSettings(const PersonalFunctionValues& other) const {
  for (size_t i = 2; i < kWordCount; ++i)
    if (words[i] != other.words[i]) return false;
  return true;
}

void ApplyDefaults(PersonalFunctionValues& v, const PersonalFunctionModel& model) {
  namespace d = pfdefault;
  namespace k = pfvalue;
  // Clears flags for the model's own functions; the flags of other numbers keep their values. Each
  // number must be at most 30, as FlagWord asserts.
  for (uint16_t number : model.functions) v.setState(number, FunctionState::Empty);

  uint32_t& modes = v.value(k::kShootingModes);
  modes = ReplaceBits(modes, kShootingModeMask, d::kAllowedShootingModes);
  uint32_t& metering = v.value(k::kMeteringModes);
  metering = ReplaceBits(metering, kMeteringModeMask, d::kAllowedMeteringModes);
  uint32_t& manual = v.value(k::kManualMetering);
  manual = ReplaceBits(manual, kMeteringModeMask, d::kManualMetering);
  v.value(k::kMaxShutter) =
      ReplaceBits(v.value(k::kMaxShutter), kCodeByteMask, model.defaultMaxShutter);
  v.value(k::kMinShutter) =
      ReplaceBits(v.value(k::kMinShutter), kCodeByteMask, d::kMinShutterSpeed);
  v.value(k::kMaxAperture) = ReplaceBits(v.value(k::kMaxAperture), kCodeByteMask, d::kMaxAperture);
  v.value(k::kMinAperture) = ReplaceBits(v.value(k::kMinAperture), kCodeByteMask, d::kMinAperture);
  // The shot count, speeds and frame limit are plain numbers that fill their word, so they are
  // assigned whole.
  v.value(k::kBracketShots) = d::kBracketShots;
  v.value(k::kHighSpeed) = d::kHighSpeed;
  v.value(k::kLowSpeed) = d::kLowSpeed;
  v.value(k::kFrameLimit) = model.defaultFrameLimit;
  for (unsigned t = 0; t < 3; ++t) {
    uint32_t& timer = v.value(k::kTimer6 + t);
    timer = ReplaceBits(timer, 0xFFFF, d::kTimers[t]);
  }
  for (unsigned s = 0; s < kClearSettingCount; ++s) {
    uint32_t& setting = v.value(k::kClearFirst + s);
    // Row s is value 15 + s. For kind 1, row 2 has mask 0x1F and default 4, so 0x0101 in value 17
    // becomes 0x0104.
    setting = ReplaceBits(setting, model.clearMasks[s], d::kClearSettings[s]);
  }
  uint32_t& dial = v.value(k::kDialChoice);
  dial = ReplaceBits(dial, kDialChoiceMask, d::kDialChoice);
}

}  // namespace csu
