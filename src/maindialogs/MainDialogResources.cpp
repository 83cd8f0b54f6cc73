#include "maindialogs/MainDialogResources.h"

#include "dialogs/DialogResources.h"
#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"

namespace csu {

// The family's tables, defined beside its ids in MainDialogTemplates.cpp and MainDialogStrings.cpp.
std::span<const ui::DialogTemplate> MainDialogTemplates();
std::span<const StringEntry> MainDialogStrings();

void RegisterMainDialogResources() {
  RegisterDialogResources();
  RegisterDialogTemplates(MainDialogTemplates());
  RegisterStrings(MainDialogStrings());
}

}  // namespace csu
