#pragma once

#include <string>

#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionValues.h"

// The personal functions of a .pfd file as `show` prints them: the lines of
// the combination page's summary, one per function that is not empty.
namespace csu::files {

std::string PersonalFunctionsText(const PersonalFunctionValues& values);
std::string PersonalFunctionsText(const PersonalFunctionData& data);

}  // namespace csu::files
