#include "resources/StringTable.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace csu {
namespace {

// Lookups read the table published last without a lock. A registration
// (rare: once per family and process) publishes a new sorted table and keeps
// the earlier ones, so that a lookup under way never loses its table.
struct Table {
  std::mutex mutex;
  std::vector<const StringEntry*> families;
  std::vector<std::unique_ptr<const std::vector<StringEntry>>> published;
  std::atomic<const std::vector<StringEntry>*> current{nullptr};
};

Table& TheTable() {
  static Table table;
  return table;
}

const std::vector<StringEntry>* Sorted() {
  return TheTable().current.load(std::memory_order_acquire);
}

}  // namespace

void RegisterStrings(std::span<const StringEntry> family) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  if (family.empty() || std::ranges::find(t.families, family.data()) != t.families.end()) return;
  t.families.push_back(family.data());
  auto sorted = std::make_unique<std::vector<StringEntry>>();
  if (const std::vector<StringEntry>* before = Sorted()) *sorted = *before;
  sorted->insert(sorted->end(), family.begin(), family.end());
  std::ranges::stable_sort(*sorted, {}, &StringEntry::id);
  t.current.store(sorted.get(), std::memory_order_release);
  t.published.push_back(std::move(sorted));
}

const char* FindResourceString(int id) {
  const std::vector<StringEntry>* sorted = Sorted();
  if (!sorted) return nullptr;
  auto it = std::ranges::lower_bound(*sorted, id, {}, &StringEntry::id);
  return it != sorted->end() && it->id == id ? it->text : nullptr;
}

std::vector<int> DuplicateStringIds() {
  std::vector<int> duplicates;
  const std::vector<StringEntry>* sorted = Sorted();
  if (!sorted) return duplicates;
  for (size_t i = 1; i < sorted->size(); ++i) {
    if ((*sorted)[i].id == (*sorted)[i - 1].id &&
        (duplicates.empty() || duplicates.back() != (*sorted)[i].id)) {
      duplicates.push_back((*sorted)[i].id);
    }
  }
  return duplicates;
}

}  // namespace csu
