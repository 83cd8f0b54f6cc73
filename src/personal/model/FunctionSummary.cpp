/*
 * Turns the personal functions of a set into summary text, one line for each function that is not
 * empty. ShownFromValues reads a function's state and values and picks the texts a page would show
 * for them; ComposeFunctionLine lays those out behind the function's number and title, and
 * ComposeFunctionLines runs both over the catalogue. The set is only read. Values that match no
 * list entry mostly fall back to a fixed choice, so a line can show a text the stored number does
 * not equal.
 */
#include "personal/model/FunctionSummary.h"

#include <cstdio>
#include <cstdlib>

#include "personal/model/FunctionSet.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionCodes.h"
#include "resources/StringTable.h"

namespace csu {
namespace {

// String-table ids of the summary's pieces.
constexpr int kLineStart = 4901;  // "P.Fn-%02d-%d  "
constexpr int kSeparator = 4902;  // two blanks
constexpr int kNameComma = 4903;  // ","
constexpr int kNameAnd = 4904;    // " and "
constexpr int kCannotUse = 4011;  // "Cannot use %s"

// A missing string becomes an empty one, so a line is still composed without that piece;
// DisabledNames also relies on this to notice a name that is not there.
std::string Text(int id) {
  const char* text = FindResourceString(id);
  return text ? text : "";
}

// Replaces the first "%s" of a format with the argument.
std::string Fill(std::string format, std::string_view argument) {
  // A format without the mark comes back unchanged, and the argument is then dropped.
  const size_t at = format.find("%s");
  if (at != std::string::npos) format.replace(at, 2, argument);
  return format;
}

// "a", "a and b", "a,b and c": commas between all but the last two.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += i + 1 == names.size() ? Text(kNameAnd) : Text(kNameComma);
    joined += names[i];
  }
  return joined;
}

// The list entry a page selects for a code, or `fallback` when the list lacks it.
std::optional<size_t> PickCode(std::span<const CodeChoice> choices, uint32_t code, uint32_t mask,
                               std::optional<size_t> fallback) {
  if (auto found = FindCode(choices, code, mask)) return found;
  return fallback;
}

void AddItem(FunctionShown& shown, std::string_view label, std::string_view text) {
  shown.items.emplace_back(std::string(label), std::string(text));
}

void AddChoice(FunctionShown& shown, std::string_view label, std::span<const CodeChoice> choices,
               std::optional<size_t> index) {
  // With no index, or one past the list, the whole item is left out, label included.
  if (index && *index < choices.size()) AddItem(shown, label, choices[*index].text);
}

// The names of the checked disable boxes: a box is checked while its mode is
// not allowed, but never all of them (the last one stays usable).
std::vector<std::string> DisabledNames(std::span<const CodeChoice> bits, uint32_t allowed,
                                       int firstNameId) {
  std::vector<std::string> names;
  for (size_t i = 0; i < bits.size(); ++i) {
    // A set bit means the mode is allowed. The size test stops at one name fewer than there are
    // bits: with four bits and allowed 0, the first three are named and the fourth is passed over.
    if ((allowed & bits[i].code) != 0 || names.size() + 1 >= bits.size()) continue;
    // The name strings must be numbered in the order of the bits, as bit i takes id firstNameId +
    // i; the bit's own text stands in for an empty name.
    std::string name = Text(firstNameId + static_cast<int>(i));
    names.push_back(name.empty() ? std::string(bits[i].text) : name);
  }
  return names;
}

void ShowClearSettings(const FunctionSet& set, FunctionShown& shown) {
  const PersonalFunctionModel& model = set.Model();
  for (size_t row = 0; row < kClearSettingCount; ++row) {
    // One index serves the enum, the row label and the value position (row + 1), so these orders
    // must stay the same.
    const auto setting = static_cast<ClearSetting>(row);
    const auto choices = model.ClearChoices(setting);
    const uint32_t value = set.Value(25, static_cast<unsigned>(row + 1)).value_or(0);
    // Stays empty for the other settings of a model that does not open on defaults; an unmatched
    // code then adds no item.
    std::optional<size_t> fallback;
    if (setting == ClearSetting::WhiteBalance || setting == ClearSetting::Parameters)
      fallback = 0;  // "Auto", "Standard"
    else if (model.opensOnDefaults)
      fallback = setting == ClearSetting::ImageQuality ? 1 : 0;  // the page's opening choice
    AddChoice(shown, pflabel::kClearRows[row], choices,
              PickCode(choices, value, model.ClearMask(setting), fallback));
  }
}

}  // namespace

std::string ComposeFunctionLine(unsigned number, const FunctionShown& shown) {
  const PersonalFunctionInfo* info = FindPersonalFunction(number);
  if (!info || shown.state == FunctionState::Empty) return {};
  char start[64];
  // With the format noted at its id, function 4 gives "P.Fn-04-1" when checked and "P.Fn-04-0"
  // when grey. A longer text is cut to the buffer.
  std::snprintf(start, sizeof start, Text(kLineStart).c_str(), number,
                shown.state == FunctionState::Checked ? 1 : 0);
  std::string line = start;
  line += SummaryTitle(info->title);
  const std::string separator = Text(kSeparator);
  if (!shown.cannotUse.empty())
    line += Fill(Text(kCannotUse), separator + JoinNames(shown.cannotUse));
  for (const auto& [label, text] : shown.items) line += separator + label + text;
  return line;
}

FunctionShown ShownFromValues(unsigned number, const FunctionSet& set) {
  FunctionShown shown;
  shown.state = set.State(number);
  if (shown.state == FunctionState::Empty) return shown;
  const PersonalFunctionModel& model = set.Model();
  // A value the set lacks counts as 0 and goes through the same matching and fallbacks as a stored
  // 0.
  auto value = [&](unsigned k) { return set.Value(number, k).value_or(0); };
  switch (number) {
    case 1:
      shown.cannotUse = DisabledNames(ShootingModeBits(), value(1), 4001);
      break;
    case 2:
      shown.cannotUse = DisabledNames(MeteringModeBits(), value(1), 4007);
      break;
    case 3: {
      // No matching button: a page that opens on the defaults keeps its
      // opening choice (center-weighted), one that opens empty gets the first
      // button from the box's click handling.
      const auto index = PickCode(MeteringModeBits(), value(1), kMeteringModeMask,
                                  model.opensOnDefaults ? MeteringModeBits().size() - 1 : 0);
      // The index is always present because a fallback is passed for both kinds of model. The
      // labels must keep the order of MeteringModeBits.
      AddItem(shown, "", pflabel::kManualMetering[*index]);
      break;
    }
    case 4: {
      const auto max = model.maxShutterSpeeds;
      AddChoice(shown, pflabel::kMaximum, max,
                PickCode(max, value(1), kCodeByteMask, model.maxShutterFallback));
      AddChoice(shown, pflabel::kMinimum, MinShutterSpeeds(),
                PickCode(MinShutterSpeeds(), value(2), kCodeByteMask, 0));
      break;
    }
    // An unmatched maximum takes the last entry of its list, an unmatched minimum the first.
    case 5:
      AddChoice(shown, pflabel::kMaximum, MaxApertures(),
                PickCode(MaxApertures(), value(1), kCodeByteMask, MaxApertures().size() - 1));
      AddChoice(shown, pflabel::kMinimum, MinApertures(),
                PickCode(MinApertures(), value(2), kCodeByteMask, 0));
      break;
    case 8: {
      const auto index = SelectByNumber(pflabel::kBracketShots, static_cast<long>(value(1)), 1);
      AddItem(shown, pflabel::kShotCount, pflabel::kBracketShots[*index]);
      break;
    }
    case 19:
      if (model.highSpeed)
        AddChoice(shown, pflabel::kHighSpeed, HighSpeedCodes(),
                  PickCode(HighSpeedCodes(), value(1), 0xFFFFFFFFu, 0));
      // The low speed is value 2 even when the model has no high speed; only its label changes.
      AddChoice(shown, model.highSpeed ? pflabel::kLowSpeed : pflabel::kContinuousSpeed,
                LowSpeedCodes(), PickCode(LowSpeedCodes(), value(2), 0xFFFFFFFFu, 0));
      break;
    case 20:
      AddItem(shown, model.frameLimitLabel, std::to_string(value(1)));
      break;
    case 23:
      for (unsigned k = 1; k <= 3; ++k)
        AddItem(shown, pflabel::kTimers[k - 1], std::to_string(TimerSecondsFromValue(value(k))));
      break;
    case 25:
      ShowClearSettings(set, shown);
      break;
    case 27:
      AddChoice(shown, "", DialChoices(), PickCode(DialChoices(), value(1), kDialChoiceMask, 0));
      break;
    case 30:
      AddChoice(shown, "", EnlargementChoices(),
                PickCode(EnlargementChoices(), value(1), 0xFFFFFFFFu, 0));
      break;
    default:
      break;
  }
  return shown;
}

std::string ComposeFunctionLines(const FunctionSet& set) {
  std::string text;
  for (const PersonalFunctionInfo& info : PersonalFunctionCatalogue()) {
    if (!set.Has(info.number)) continue;
    const std::string line = ComposeFunctionLine(info.number, ShownFromValues(info.number, set));
    if (!line.empty()) text += line + "\r\n";
  }
  return text;
}

namespace {

// Cut toward zero, kept within what a long holds (a text is never trusted).
long CutTowardZero(double d) {
  // Only NaN differs from itself. It passes both limit tests below, and converting it to long
  // would be undefined.
  if (!(d == d)) return 0;
  if (d >= 1e15) return 1000000000000000L;
  if (d <= -1e15) return -1000000000000000L;
  return static_cast<long>(d);
}

}  // namespace

long ParseNumber(std::string_view text, long scale) {
  const std::string s(text);
  // A fraction gives its denominator negated, ignoring numerator and scale: "1/250" is -250 and
  // "1/60" is -60, so longer exposures still compare greater. Other texts are scaled before the
  // cut: "2.5" with scale 10 is 25.
  const size_t slash = s.find('/');
  if (slash != std::string::npos)
    return -CutTowardZero(std::strtod(s.c_str() + slash + 1, nullptr));
  return CutTowardZero(std::strtod(s.c_str(), nullptr) * static_cast<double>(scale));
}

std::optional<size_t> SelectByNumber(std::span<const std::string_view> texts, long value,
                                     long scale) {
  // Keeps the call to back() at the end valid; callers that dereference the result must pass a
  // list with entries.
  if (texts.empty()) return std::nullopt;
  for (size_t i = 0; i < texts.size(); ++i) {
    const long here = ParseNumber(texts[i], scale);
    if (here == value) return i;
    // "Between" needs a next entry; the last entry has none.
    if (i + 1 < texts.size()) {
      const long next = ParseNumber(texts[i + 1], scale);
      // Both directions are tested so that rising and falling lists work. In "2", "3", "5" with
      // scale 1, the number 4 selects "3", the earlier neighbour. The comparisons are strict,
      // which leaves a number equal to the next entry to the next pass.
      if ((here < value && value < next) || (next < value && value < here)) return i;
    }
  }
  // Reached when nothing matched or enclosed the number: in "2", "3", "5", 9 selects the last
  // entry and 1 the first.
  return value > ParseNumber(texts.back(), scale) ? texts.size() - 1 : 0;
}

}  // namespace csu
