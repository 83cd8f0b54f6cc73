#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "personal/model/FunctionState.h"

namespace csu {

class FunctionSet;

// What the controls of one function show, in the form its summary line needs.
// The pages fill it from their controls; ShownFromValues fills it from values.
struct FunctionShown {
  FunctionState state = FunctionState::Empty;
  // P.Fn-01 and P.Fn-02: the names of the checked disable boxes, in page order.
  std::vector<std::string> cannotUse;
  // Every other shown value in the order the line lists them: the label
  // (empty for a radio button, whose text stands alone) and the shown text.
  std::vector<std::pair<std::string, std::string>> items;
};

// The summary line of a function, without its line break: the number with
// the state digit, the part of the title after ")", then what is shown.
// Empty when the function's box is empty or the number is unknown.
std::string ComposeFunctionLine(unsigned number, const FunctionShown& shown);

// What a freshly opened page of the set's model shows for the function's
// values, with the pages' replacement rules for codes that a list lacks. The
// P.Fn-25 lists are taken to hold every personal white balance and parameter
// set.
FunctionShown ShownFromValues(unsigned number, const FunctionSet& set);

// One line per function that is not empty, in increasing number, each ended
// by "\r\n": the body of the combination page's text.
std::string ComposeFunctionLines(const FunctionSet& set);

// The number a list entry or edit text stands for: minus the number after a
// "/" (1/250 reads -250), else the decimal number at the start times scale,
// cut toward zero; 0 when there is none.
long ParseNumber(std::string_view text, long scale);

// The entry that shows `value`: the one whose number equals it, or the one
// below which it lies strictly before the next entry; past the last entry the
// last, otherwise the first. Empty only for an empty list.
std::optional<size_t> SelectByNumber(std::span<const std::string_view> texts, long value,
                                     long scale);

// The labels the pages show before their values (the summary repeats them).
namespace pflabel {
inline constexpr std::string_view kMaximum = "Maximum:";
inline constexpr std::string_view kMinimum = "Minimum:";
inline constexpr std::string_view kShotCount = "Shooting frame number:";
inline constexpr std::string_view kHighSpeed = "High-Speed Continuous Shooting:";
inline constexpr std::string_view kLowSpeed = "Low-Speed Continuous Shooting:";
inline constexpr std::string_view kContinuousSpeed = "Continuous shooting:";
// The frame limit's label is the model's (PersonalFunctionModel).
inline constexpr std::string_view kTimers[3] = {
    "6 sec. Timer:", "16 sec. Timer:", "Post-shutter release timer:"};
inline constexpr std::string_view kClearRows[9] = {"Shooting Mode:",
                                                   "Metering Mode:",
                                                   "Drive Mode:",
                                                   "AF Mode:",
                                                   "Focusing point selection:",
                                                   "Image Quality Mode:",
                                                   "White Balance Mode:",
                                                   "Parameters Settings:",
                                                   "ColorMatrix:"};
inline constexpr std::string_view kManualMetering[4] = {
    "Evaluative metering", "Partial metering", "Spot metering", "Center-weighted average metering"};
inline constexpr std::string_view kBracketShots[4] = {"2", "3", "5", "7"};
}  // namespace pflabel

}  // namespace csu
