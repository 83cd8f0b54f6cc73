#include "resources/StringTable.h"

#include <algorithm>
#include <vector>

namespace csu {

std::vector<std::span<const StringEntry>> AllStringFamilies();  // generated

namespace {

// All families' entries sorted by id, built once.
const std::vector<StringEntry>& SortedTable() {
  static const std::vector<StringEntry> table = [] {
    std::vector<StringEntry> all;
    for (std::span<const StringEntry> family : AllStringFamilies()) {
      all.insert(all.end(), family.begin(), family.end());
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
    return all;
  }();
  return table;
}

}  // namespace

const char* FindResourceString(int id) {
  const auto& table = SortedTable();
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const StringEntry& e, int key) { return e.id < key; });
  return it != table.end() && it->id == id ? it->text : nullptr;
}

std::vector<int> DuplicateStringIds() {
  std::vector<int> duplicates;
  const auto& table = SortedTable();
  for (size_t i = 1; i < table.size(); ++i) {
    if (table[i].id == table[i - 1].id &&
        (duplicates.empty() || duplicates.back() != table[i].id)) {
      duplicates.push_back(table[i].id);
    }
  }
  return duplicates;
}

}  // namespace csu
