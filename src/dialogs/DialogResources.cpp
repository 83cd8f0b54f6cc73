#include "dialogs/DialogResources.h"

#include "resources/DialogTemplates.h"

namespace csu {

void RegisterDialogResources() {
  RegisterDialogTemplates(MessageBoxTemplates());
  RegisterStrings(ErrorStrings());
}

}  // namespace csu
