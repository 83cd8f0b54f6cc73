#include "maindialogs/MainDialogResources.h"

#include "dialogs/DialogResources.h"
#include "resources/DialogTemplates.h"

namespace csu {

void RegisterMainDialogResources() {
  RegisterDialogResources();
  RegisterDialogTemplates(MainDialogTemplates());
  RegisterStrings(MainDialogStrings());
}

}  // namespace csu
