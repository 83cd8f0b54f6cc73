#pragma once

#include <string>
#include <string_view>

// Text from outside (file names, JSON keys and strings) on its way into the
// tool's messages and its JSON.
namespace csu::files {

// For a terminal: control characters (C0, DEL, C1) as \n, \t, \r or \xHH, and
// every byte that is not part of valid UTF-8 as \xHH, so that a name or key
// can neither drive the terminal nor cut the message short.
std::string Printable(std::string_view text);

// Valid UTF-8 for JSON: each byte that is not part of valid UTF-8 becomes
// U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace csu::files
