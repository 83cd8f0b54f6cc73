#pragma once

#include <span>
#include <vector>

namespace csu {

// One text of the string table (US English).
struct StringEntry {
  int id;
  const char* text;
};

// The string table is assembled at run time from the families' own tables:
// each family keeps its strings beside its ids and hands them over with
// RegisterStrings from its Register...Resources function. A table that was
// registered before is not added again. The entries must outlive the process.
void RegisterStrings(std::span<const StringEntry> family);

const char* FindResourceString(int id);  // null when the table lacks the id

// Ids that two registered families both define (a test keeps this empty).
std::vector<int> DuplicateStringIds();

}  // namespace csu
