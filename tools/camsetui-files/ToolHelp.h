#pragma once

#include <string_view>

namespace csu::files {

// The text `camsetui-files COMMAND --help` prints; the main help for an empty
// command; null for a command that does not exist.
const char* HelpFor(std::string_view command);

}  // namespace csu::files
