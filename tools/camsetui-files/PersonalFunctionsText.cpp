#include "PersonalFunctionsText.h"

#include <new>

#include "personal/model/FunctionSet.h"
#include "personal/model/FunctionSummary.h"

namespace csu::files {
namespace {

// The summary's lines end in "\r\n" as in the dialog's text box; a terminal
// wants "\n".
std::string ForTerminal(const std::string& lines) {
  std::string out;
  out.reserve(lines.size());
  for (char c : lines)
    if (c != '\r') out += c;
  return out;
}

}  // namespace

std::string PersonalFunctionsText(const PersonalFunctionValues& values) {
  PersonalFunctionValues copy = values;
  return ForTerminal(ComposeFunctionLines(ValuesFunctionSet(copy)));
}

std::string PersonalFunctionsText(const PersonalFunctionData& data) {
  PersonalFunctionData copy;
  if (!PersonalFunctionData::AssignData(copy, data)) throw std::bad_alloc();
  return ForTerminal(ComposeFunctionLines(DataFunctionSet(copy)));
}

}  // namespace csu::files
