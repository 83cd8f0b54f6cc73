/*
 * Reads the filter text into file types and matches names against their patterns. ParseFileTypes
 * cuts the text at bars and passes the pattern half of a pair to SplitPatterns; the resulting
 * strings are later tested by MatchesPattern. Matching works on bytes and folds ASCII letters
 * alone, whatever the locale.
 */
#include "ui/filedialog/FileTypes.h"

#include <algorithm>

namespace csu::ui {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

bool FileType::MatchesAll() const {
  return std::any_of(patterns.begin(), patterns.end(),
                     [](const std::string& p) { return p == "*" || p == "*.*"; });
}

bool FileType::Matches(std::string_view name) const {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return MatchesPattern(p, name); });
}

std::vector<FileType> ParseFileTypes(std::string_view filter) {
  std::vector<std::string_view> items;
  std::size_t pos = 0;
  while (pos < filter.size()) {
    const std::size_t bar = filter.find('|', pos);
    const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
    const std::string_view item = filter.substr(pos, end - pos);
    // In "A|*.a||B|*.b" the list ends after the first pair, and B is not read. Text without a
    // closing empty item ends at its last character.
    if (item.empty()) break;  // the empty item ends the list
    items.push_back(item);
    pos = end + 1;
  }
  std::vector<FileType> types;
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    std::vector<std::string> patterns = SplitPatterns(items[i + 1]);
    // A pair whose patterns are all blank, such as "A|;", is dropped, so later types move up one
    // index.
    if (!patterns.empty()) types.push_back({std::string(items[i]), std::move(patterns)});
  }
  // The result is never empty, so index 0 is valid for a caller.
  if (types.empty()) types.push_back({"All Files (*.*)", {"*.*"}});
  return types;
}

std::vector<std::string> SplitPatterns(std::string_view patterns) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos <= patterns.size()) {
    std::size_t semicolon = patterns.find(';', pos);
    if (semicolon == std::string_view::npos) semicolon = patterns.size();
    const std::string_view one = Trimmed(patterns.substr(pos, semicolon - pos));
    // "*.bmp; *.png;" gives two patterns: the space is trimmed and the empty last part skipped.
    if (!one.empty()) out.emplace_back(one);
    pos = semicolon + 1;
  }
  return out;
}

bool IsPattern(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // Greedy matching with one backtrack point: the last '*' seen.
  std::size_t p = 0, n = 0;
  // On a mismatch the last '*' takes one more byte and matching restarts behind it. "*.txt" on
  // "a.b.txt" first tries the dot at 1, fails at 'b', then moves on to the dot at 3 and succeeds.
  // Earlier stars need no retry, as the last one can absorb whatever they would.
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p, ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The whole pattern must be used up: "a*" matches "a", but "a?" does not.
  return p == pattern.size();
}

}  // namespace csu::ui
