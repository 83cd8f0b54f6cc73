#include "parameters/ParameterResources.h"

#include "dialogs/DialogResources.h"
#include "files/SettingsFileResources.h"
#include "resources/StringTable.h"

namespace csu {

// The family's tables, defined beside its ids in ParameterStrings.cpp.
std::span<const StringEntry> ParameterStrings();

void RegisterParameterResources() {
  RegisterDialogResources();
  RegisterSettingsFileResources();
  RegisterStrings(ParameterStrings());
}

}  // namespace csu
