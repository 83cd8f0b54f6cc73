#include "resources/DialogTemplates.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace csu {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<const ui::DialogTemplate*> families;
  std::vector<const ui::DialogTemplate*> all;
  std::map<int, const ui::DialogTemplate*> byId;
  std::vector<int> duplicates;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterDialogTemplates(std::span<const ui::DialogTemplate> family) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (family.empty() || std::ranges::find(r.families, family.data()) != r.families.end()) return;
  r.families.push_back(family.data());
  for (const ui::DialogTemplate& t : family) {
    r.all.push_back(&t);
    if (!r.byId.emplace(t.id, &t).second) r.duplicates.push_back(t.id);
  }
}

const ui::DialogTemplate* FindDialogTemplate(int id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.byId.find(id);
  return it != r.byId.end() ? it->second : nullptr;
}

std::vector<const ui::DialogTemplate*> RegisteredDialogTemplates() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.all;
}

std::vector<int> DuplicateTemplateIds() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.duplicates;
}

}  // namespace csu
