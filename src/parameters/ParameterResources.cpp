#include "parameters/ParameterResources.h"

#include "dialogs/DialogResources.h"
#include "files/SettingsFileResources.h"
#include "personal/PersonalFunctionResources.h"
#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"

namespace csu {

// The family's tables, defined beside its ids in ParameterStrings.cpp,
// ParameterTemplates.cpp and ParameterSetTemplates.cpp (the dialogs of the
// sets of model kinds 1 and 4).
std::span<const StringEntry> ParameterStrings();
std::span<const ui::DialogTemplate> ParameterTemplates();
// The developing-parameter dialog's, in DevelopingTemplates.cpp.
std::span<const ui::DialogTemplate> DevelopingTemplates();
std::span<const ui::DialogTemplate> ParameterSetTemplates();

void RegisterParameterResources() {
  RegisterDialogResources();
  RegisterPersonalFunctionResources();  // the P.Fn-25 question
  RegisterSettingsFileResources();
  RegisterStrings(ParameterStrings());
  RegisterDialogTemplates(ParameterTemplates());
  RegisterDialogTemplates(DevelopingTemplates());
  RegisterDialogTemplates(ParameterSetTemplates());
}

}  // namespace csu
