#include "dialogs/DialogResources.h"

#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"

namespace csu {

// The family's tables, defined beside its ids in MessageBoxTemplates.cpp and ErrorStrings.cpp.
std::span<const ui::DialogTemplate> MessageBoxTemplates();
std::span<const StringEntry> ErrorStrings();

void RegisterDialogResources() {
  RegisterDialogTemplates(MessageBoxTemplates());
  RegisterStrings(ErrorStrings());
}

}  // namespace csu
