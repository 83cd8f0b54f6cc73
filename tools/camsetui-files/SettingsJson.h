#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "SettingsFile.h"

// Settings files as JSON, one schema per kind (docs/settings-files.md).
// FromJson(ToJson(f)) writes the same bytes as f.
namespace csu::files {

using Json = nlohmann::ordered_json;

Json ToJson(const SettingsFile& file);

// Indented JSON for reading and editing, with every list of numbers (and
// list of such lists) on one line.
std::string Dump(const Json& json);
// The same without the final line break, for a value `depth` levels down (its
// first line unindented), so that a list can be written item by item.
std::string DumpNested(const Json& json, int depth);
// The JSON on one line, ended by a line break.
std::string DumpLine(const Json& json);

struct FromJsonResult {
  std::optional<SettingsFile> file;
  std::string error;  // where and why: "red point 2: x must be ..."
};
FromJsonResult FromJson(const Json& json);

// The three states of a function's check box as the JSON names them.
const char* StateName(FunctionState state);

// The function's title without its "(P.Fn-NN)" prefix; empty for a number
// the catalogue does not know.
std::string FunctionTitle(unsigned number);

}  // namespace csu::files
