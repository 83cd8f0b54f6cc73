#include "personal/PersonalFunctionResources.h"

#include "dialogs/DialogResources.h"
#include "files/SettingsFileResources.h"
#include "resources/StringTable.h"

namespace csu {

// The family's tables, defined beside its ids in PersonalFunctionStrings.cpp.
std::span<const StringEntry> PersonalFunctionStrings();

void RegisterPersonalFunctionResources() {
  RegisterDialogResources();
  RegisterSettingsFileResources();
  RegisterStrings(PersonalFunctionStrings());
}

}  // namespace csu
