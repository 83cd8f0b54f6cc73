#include "parameters/ParameterResources.h"

#include "dialogs/DialogResources.h"
#include "files/SettingsFileResources.h"
#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"

namespace csu {

// The family's tables, defined beside its ids in ParameterStrings.cpp and
// ParameterTemplates.cpp.
std::span<const StringEntry> ParameterStrings();
std::span<const ui::DialogTemplate> ParameterTemplates();
// The developing-parameter dialog's, in DevelopingTemplates.cpp.
std::span<const ui::DialogTemplate> DevelopingTemplates();

void RegisterParameterResources() {
  RegisterDialogResources();
  RegisterSettingsFileResources();
  RegisterStrings(ParameterStrings());
  RegisterDialogTemplates(ParameterTemplates());
  RegisterDialogTemplates(DevelopingTemplates());
}

}  // namespace csu
