#pragma once

#include <string>
#include <vector>

#include "Console.h"

// The camsetui-files command line: `args` without the program's name.
// Returns the exit status: 0 success, 1 `diff` found differences, 2 a usage
// error or an input or output that cannot be used. Never throws.
namespace csu::files {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDifferent = 1;
inline constexpr int kExitFailure = 2;

int RunFilesTool(const std::vector<std::string>& args, Console& console);

}  // namespace csu::files
