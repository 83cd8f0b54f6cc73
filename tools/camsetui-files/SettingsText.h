#pragma once

#include <string>
#include <vector>

#include "SettingsFile.h"

// What `show` prints of a file and what `diff` compares.
namespace csu::files {

// The file's contents as lines of text, each ended by a newline.
std::string ShowText(const SettingsFile& file);

// One compared item: "contrast", "red point 2 x", "P.Fn-04", "value 5".
struct Item {
  std::string label;
  std::string value;
};
std::vector<Item> Items(const SettingsFile& file);

// The lines "label: a -> b" for every item that differs (an item that only one
// file holds shows "none" on the other side). Two files of one kind only.
std::vector<std::string> Differences(const SettingsFile& a, const SettingsFile& b);

}  // namespace csu::files
