#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace csu::ui {

// One entry of "Files of type:": a description and its name patterns.
struct FileType {
  std::string description;
  std::vector<std::string> patterns;
  // "*" or "*.*" among the patterns: every file matches, and no default
  // extension is added to a name typed with this type.
  bool MatchesAll() const;
  bool Matches(std::string_view name) const;
};

// Reads a filter text: pairs "description|patterns|", the list ended by an
// empty item ("WBD Files (*.wbd)|*.wbd|All Files (*.*)|*.*||"); several
// patterns in one item are separated by ";". A description without its
// pattern is left out. An empty or unreadable text gives one "All Files" type.
std::vector<FileType> ParseFileTypes(std::string_view filter);

// Splits "a;b" into its non-empty patterns, spaces around each taken away.
std::vector<std::string> SplitPatterns(std::string_view patterns);

// Whether text contains a pattern character ('*' or '?').
bool IsPattern(std::string_view text);

// Matches a name against a pattern of '*' (any run), '?' (any one byte) and
// plain characters, ASCII letters in either case. "*.*" matches every name,
// with or without a dot.
bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace csu::ui
