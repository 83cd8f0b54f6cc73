#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "SettingsJson.h"

// The tool's own JSON reader: one pass over the text, linear in its length,
// with the position of the first fault. Keys keep their order; a key given
// twice in one object is refused, since the later one would silently win.
namespace csu::files {

// No settings file nests deeper than four levels.
inline constexpr int kMaxJsonDepth = 32;
// The largest settings file's JSON has about a million values; the limit
// keeps hostile input from taking gigabytes.
inline constexpr size_t kMaxJsonValues = size_t{1} << 21;

struct JsonFault {
  size_t line = 0;    // from 1
  size_t column = 0;  // from 1, in characters
  std::string what;   // "expected ':' after the key"
};

struct JsonParse {
  std::optional<Json> value;
  JsonFault fault;  // when there is no value
};

// The text must hold exactly one JSON value (a UTF-8 byte order mark before
// it and white space around it are allowed).
JsonParse ParseJson(std::string_view text);

// "line L, column C: what" for messages.
std::string Describe(const JsonFault& fault);

}  // namespace csu::files
