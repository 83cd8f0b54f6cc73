#include "PersonalFunctionsText.h"

#include <cstdio>

#include "SettingsJson.h"
#include "personal/PersonalFunctionCatalogue.h"

namespace csu::files {
namespace {

std::string FunctionLine(unsigned number, FunctionState state) {
  char head[32];
  std::snprintf(head, sizeof head, "  P.Fn-%02u  %-7s  ", number, StateName(state));
  return head + FunctionTitle(number);
}

std::string ValueRows(const PersonalFunctionValues& values) {
  std::string out;
  for (unsigned first = 1; first <= PersonalFunctionValues::kValueCount; first += 8) {
    char head[32];
    std::snprintf(head, sizeof head, "  values %2u-%2u:", first, first + 7);
    out += head;
    for (unsigned k = first; k < first + 8; ++k) out += " " + std::to_string(values.value(k));
    out += "\n";
  }
  return out;
}

}  // namespace

std::string PersonalFunctionsText(const PersonalFunctionValues& values) {
  std::string out;
  for (unsigned n = 1; n <= PersonalFunctionValues::kFlagCount; ++n) {
    const bool known = HasPersonalFunction(ModelKind::Alpha, n);
    const uint32_t registered = values.registered(n), active = values.active(n);
    // A slot that no function of this kind uses shows only when it holds something.
    if (!known && registered == 0 && active == 0) continue;
    const FunctionState state = values.state(n);
    std::string line = FunctionLine(n, state);
    const FunctionFlags plain = FlagsFromFunctionState(state);
    if (registered != plain.registered || active != plain.active) {
      line += (known ? " " : "") + std::string("[registered ") + std::to_string(registered) +
              ", active " + std::to_string(active) + "]";
    }
    out += line + "\n";
  }
  return out + ValueRows(values);
}

std::string PersonalFunctionsText(const PersonalFunctionData& data) {
  std::string out;
  for (unsigned n : kDataFunctionNumbers) {
    if (!data.HasEntry(n)) continue;
    std::string line = FunctionLine(n, data.state(n));
    if (data.valueCount(n) > 0) {
      line += "  (values:";
      for (unsigned k = 1; k <= data.valueCount(n); ++k)
        line += " " + std::to_string(*data.value(n, k));
      line += ")";
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace csu::files
