#include "personal/PersonalFunctionResources.h"

#include "dialogs/DialogResources.h"
#include "files/SettingsFileResources.h"
#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"

namespace csu {

// The family's tables, defined beside its ids: the strings in
// PersonalFunctionStrings.cpp, the function pages in PersonalFunctionTemplates.cpp.
std::span<const StringEntry> PersonalFunctionStrings();
std::span<const ui::DialogTemplate> PersonalFunctionPageTemplates();

void RegisterPersonalFunctionResources() {
  RegisterDialogResources();
  RegisterSettingsFileResources();
  RegisterStrings(PersonalFunctionStrings());
  RegisterDialogTemplates(PersonalFunctionPageTemplates());
}

}  // namespace csu
