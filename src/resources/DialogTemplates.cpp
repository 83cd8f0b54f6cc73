/*
 * Gathers the dialog templates of the families into one registry and looks them up by id. Each
 * registration takes the mutex, builds a fresh sorted list of all templates and publishes it
 * through an atomic pointer. FindDialogTemplate and DuplicateTemplateIds read that pointer without
 * locking, while RegisteredDialogTemplates copies the unsorted list under the mutex.
 */
#include "resources/DialogTemplates.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace csu {
namespace {

// Every registered template sorted by id (the first registration of an id
// first), read without a lock; published anew on each registration as the
// string table is.
using Sorted = std::vector<const ui::DialogTemplate*>;

struct Registry {
  std::mutex mutex;
  std::vector<const ui::DialogTemplate*> families;
  std::vector<const ui::DialogTemplate*> all;
  // Owns the superseded lists too, so a reader still searching an old one keeps a valid pointer.
  std::vector<std::unique_ptr<const Sorted>> published;
  std::atomic<const Sorted*> current{nullptr};
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

const Sorted* Current() {
  return TheRegistry().current.load(std::memory_order_acquire);
}

}  // namespace

void RegisterDialogTemplates(std::span<const ui::DialogTemplate> family) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // A family is recognised by the address of its first element, not by its contents.
  if (family.empty() || std::ranges::find(r.families, family.data()) != r.families.end()) return;
  r.families.push_back(family.data());
  for (const ui::DialogTemplate& t : family) r.all.push_back(&t);
  auto sorted = std::make_unique<Sorted>(r.all);
  std::ranges::stable_sort(*sorted, {}, &ui::DialogTemplate::id);
  // The release store pairs with the acquire load in Current(), so readers see the list fully
  // sorted; nothing may change it afterwards.
  r.current.store(sorted.get(), std::memory_order_release);
  r.published.push_back(std::move(sorted));
}

const ui::DialogTemplate* FindDialogTemplate(int id) {
  const Sorted* sorted = Current();
  if (!sorted) return nullptr;
  auto it = std::ranges::lower_bound(*sorted, id, {}, &ui::DialogTemplate::id);
  return it != sorted->end() && (*it)->id == id ? *it : nullptr;
}

std::vector<const ui::DialogTemplate*> RegisteredDialogTemplates() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.all;
}

std::vector<int> DuplicateTemplateIds() {
  std::vector<int> duplicates;
  const Sorted* sorted = Current();
  if (!sorted) return duplicates;
  for (size_t i = 1; i < sorted->size(); ++i) {
    // Sorting makes equal ids neighbours; 5, 5, 5 reports 5 once, because back() already holds it
    // at the second match.
    if ((*sorted)[i]->id == (*sorted)[i - 1]->id &&
        (duplicates.empty() || duplicates.back() != (*sorted)[i]->id)) {
      duplicates.push_back((*sorted)[i]->id);
    }
  }
  return duplicates;
}

}  // namespace csu
