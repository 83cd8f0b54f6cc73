#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "personal/model/FunctionState.h"
#include "personal/model/PersonalFunctionModel.h"

namespace csu {

// The kind-1 working form of the personal functions: 88 words, which are also
// the image of the kind-1 settings file.
//   word 0       kind of the value set (0)
//   word 1       version (1)
//   word N + 2   registered flag of function N (N = 0 to 30)
//   word N + 33  active flag of function N
//   word 63 + k  value k (k = 1 to 24)
// No function has number 0, so its two words are carried but never shown.
struct PersonalFunctionValues {
  static constexpr size_t kWordCount = 88;
  static constexpr size_t kFlagCount = 31;
  static constexpr size_t kValueCount = 24;
  // P.Fn-31 exists only for kind 4 and has no place here.
  static constexpr unsigned kLastFunction = kFlagCount - 1;

  std::array<uint32_t, kWordCount> words{0, 1};

  // Function numbers 0 to 30.
  uint32_t& registered(unsigned number) { return words[FlagWord(number, 2)]; }
  uint32_t registered(unsigned number) const { return words[FlagWord(number, 2)]; }
  uint32_t& active(unsigned number) { return words[FlagWord(number, 33)]; }
  uint32_t active(unsigned number) const { return words[FlagWord(number, 33)]; }
  // Value k counts from 1, as the function tables number them.
  uint32_t& value(unsigned k) { return words[63 + k]; }
  uint32_t value(unsigned k) const { return words[63 + k]; }

  FunctionState state(unsigned n) const { return FunctionStateFromFlags(registered(n), active(n)); }
  void setState(unsigned n, FunctionState s) {
    FunctionFlags f = FlagsFromFunctionState(s);
    registered(n) = f.registered;
    active(n) = f.active;
  }

  // Equal settings: words 2 to 87 (the two header words take no part).
  bool SameSettings(const PersonalFunctionValues& other) const;

  bool operator==(const PersonalFunctionValues&) const = default;

 private:
  static size_t FlagWord(unsigned number, size_t first) {
    assert(number <= kLastFunction && "no kind-1 flags for this function number");
    return first + number;
  }
};

// Value numbers of the kind-1 form.
namespace pfvalue {
inline constexpr unsigned kShootingModes = 1;   // P.Fn-01
inline constexpr unsigned kMeteringModes = 2;   // P.Fn-02
inline constexpr unsigned kManualMetering = 3;  // P.Fn-03
inline constexpr unsigned kMaxShutter = 4;      // P.Fn-04
inline constexpr unsigned kMinShutter = 5;
inline constexpr unsigned kMaxAperture = 6;  // P.Fn-05
inline constexpr unsigned kMinAperture = 7;
inline constexpr unsigned kBracketShots = 8;  // P.Fn-08
inline constexpr unsigned kHighSpeed = 9;     // P.Fn-19
inline constexpr unsigned kLowSpeed = 10;
inline constexpr unsigned kFrameLimit = 11;  // P.Fn-20
inline constexpr unsigned kTimer6 = 12;      // P.Fn-23, three values
inline constexpr unsigned kClearFirst = 15;  // P.Fn-25, nine values 15 to 23
inline constexpr unsigned kClearWhiteBalance = 21;
inline constexpr unsigned kClearParameters = 22;
inline constexpr unsigned kDialChoice = 24;  // P.Fn-27
}  // namespace pfvalue

// Writes the default state and values of the model's functions: every
// function unregistered, and each default code into its own bits.
void ApplyDefaults(PersonalFunctionValues& values,
                   const PersonalFunctionModel& model = Kind1FunctionModel());

}  // namespace csu
