#include "resources/DialogTemplates.h"

#include <algorithm>
#include <map>
#include <vector>

namespace csu {

std::vector<std::span<const ui::DialogTemplate>> AllTemplateFamilies();  // generated

namespace {

struct Registry {
  std::map<int, const ui::DialogTemplate*> byId;
  std::vector<int> duplicates;
};

const Registry& TheRegistry() {
  static const Registry registry = [] {
    Registry r;
    for (std::span<const ui::DialogTemplate> family : AllTemplateFamilies()) {
      for (const ui::DialogTemplate& t : family) {
        if (!r.byId.emplace(t.id, &t).second) r.duplicates.push_back(t.id);
      }
    }
    return r;
  }();
  return registry;
}

}  // namespace

const ui::DialogTemplate* FindDialogTemplate(int id) {
  const auto& byId = TheRegistry().byId;
  auto it = byId.find(id);
  return it != byId.end() ? it->second : nullptr;
}

std::vector<int> DuplicateTemplateIds() {
  return TheRegistry().duplicates;
}

}  // namespace csu
