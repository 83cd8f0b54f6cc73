#include "personal/PersonalFunctionResources.h"

#include "dialogs/DialogResources.h"
#include "personal/model/PersonalFunctionModelResources.h"
#include "resources/DialogTemplates.h"

namespace csu {

// The family's templates, defined beside its ids: the function pages in
// PersonalFunctionTemplates.cpp (the strings are the model's).
std::span<const ui::DialogTemplate> PersonalFunctionPageTemplates();
// The dialog frames and combination pages, in PersonalFunctionDialogTemplates.cpp.
std::span<const ui::DialogTemplate> PersonalFunctionDialogTemplates();

void RegisterPersonalFunctionResources() {
  RegisterDialogResources();
  RegisterPersonalFunctionModelResources();
  RegisterDialogTemplates(PersonalFunctionPageTemplates());
  RegisterDialogTemplates(PersonalFunctionDialogTemplates());
}

}  // namespace csu
