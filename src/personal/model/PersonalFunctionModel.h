#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "personal/model/PersonalFunctionCodes.h"

namespace csu {

// How a camera exchanges its personal functions.
enum class PersonalFunctionForm : uint8_t {
  Values,  // the fixed 114-byte record, unpacked into PersonalFunctionValues
  Data,    // variable-length data, one entry per function (PersonalFunctionData)
};

// What the personal functions of one camera model are, where the models
// differ: the form, the functions it has, the choices and defaults of their
// values. The pages, the summary, the copies and the files read it instead
// of asking which model they serve; a model profile names one.
struct PersonalFunctionModel {
  PersonalFunctionForm form;
  std::span<const uint16_t> functions;  // the numbers it has, increasing
  // P.Fn-04's maximum list, and the entry a code that it lacks selects.
  std::span<const CodeChoice> maxShutterSpeeds;
  uint8_t maxShutterFallback;
  // P.Fn-19: a high-speed and a low-speed list, or one continuous speed that
  // uses the low-speed list.
  bool highSpeed;
  // P.Fn-25's rows: their choices with this model's texts and the bits of
  // the setting's value that a code occupies.
  std::array<std::span<const CodeChoice>, kClearSettingCount> clearChoices;
  std::array<uint32_t, kClearSettingCount> clearMasks;
  // The defaults that differ ("Reset").
  uint32_t defaultMaxShutter;
  uint32_t defaultFrameLimit;
  // The pages open showing the default choices; otherwise they open empty
  // (and a code that matches no choice falls back to the first).
  bool opensOnDefaults;
  // The summary's label of the frame limit (the fourth model's has a
  // leading blank).
  std::string_view frameLimitLabel;

  bool Has(unsigned number) const {
    return std::find(functions.begin(), functions.end(), number) != functions.end();
  }
  std::span<const CodeChoice> ClearChoices(ClearSetting s) const {
    return clearChoices[static_cast<size_t>(s)];
  }
  uint32_t ClearMask(ClearSetting s) const { return clearMasks[static_cast<size_t>(s)]; }
};

// The personal functions of model kind 1 (in the record) and of model kind 4
// (in data).
const PersonalFunctionModel& Kind1FunctionModel();
const PersonalFunctionModel& Kind4FunctionModel();

}  // namespace csu
