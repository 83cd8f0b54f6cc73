#pragma once

#include <string>

#include "personal/PersonalFunctionData.h"
#include "personal/PersonalFunctionValues.h"

// The personal functions of a .pfd file as `show` prints them: one line per
// function with its state, then the values. The combination page's summary
// text takes this place once the personal-function family offers it as a
// function of the values alone.
namespace csu::files {

std::string PersonalFunctionsText(const PersonalFunctionValues& values);
std::string PersonalFunctionsText(const PersonalFunctionData& data);

}  // namespace csu::files
