#include "parameters/ParameterResources.h"

#include "dialogs/DialogResources.h"
#include "files/SettingsFileResources.h"

namespace csu {

void RegisterParameterResources() {
  RegisterDialogResources();
  RegisterSettingsFileResources();
  RegisterStrings(ParameterStrings());
}

}  // namespace csu
