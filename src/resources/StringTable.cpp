#include "resources/StringTable.h"

#include <algorithm>
#include <mutex>

namespace csu {
namespace {

// The registered families' entries sorted by id, rebuilt when a family is
// added (rarely: once per family and process).
struct Table {
  std::mutex mutex;
  std::vector<const StringEntry*> families;
  std::vector<StringEntry> sorted;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

void RegisterStrings(std::span<const StringEntry> family) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  if (family.empty() || std::ranges::find(t.families, family.data()) != t.families.end()) return;
  t.families.push_back(family.data());
  t.sorted.insert(t.sorted.end(), family.begin(), family.end());
  std::ranges::stable_sort(t.sorted, {}, &StringEntry::id);
}

const char* FindResourceString(int id) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = std::ranges::lower_bound(t.sorted, id, {}, &StringEntry::id);
  return it != t.sorted.end() && it->id == id ? it->text : nullptr;
}

std::vector<int> DuplicateStringIds() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  std::vector<int> duplicates;
  for (size_t i = 1; i < t.sorted.size(); ++i) {
    if (t.sorted[i].id == t.sorted[i - 1].id &&
        (duplicates.empty() || duplicates.back() != t.sorted[i].id)) {
      duplicates.push_back(t.sorted[i].id);
    }
  }
  return duplicates;
}

}  // namespace csu
