#include "parameters/ParameterResources.h"

#include "dialogs/DialogResources.h"
#include "parameters/model/ParameterModelResources.h"
#include "personal/PersonalFunctionResources.h"
#include "resources/DialogTemplates.h"

namespace csu {

// The family's templates, defined beside its ids in ParameterTemplates.cpp
// and ParameterSetTemplates.cpp (the dialogs of the sets of model kinds 1
// and 4); the strings are the model's.
std::span<const ui::DialogTemplate> ParameterTemplates();
// The developing-parameter dialog's, in DevelopingTemplates.cpp.
std::span<const ui::DialogTemplate> DevelopingTemplates();
std::span<const ui::DialogTemplate> ParameterSetTemplates();

void RegisterParameterResources() {
  RegisterDialogResources();
  RegisterPersonalFunctionResources();  // the P.Fn-25 question
  RegisterParameterModelResources();
  RegisterDialogTemplates(ParameterTemplates());
  RegisterDialogTemplates(DevelopingTemplates());
  RegisterDialogTemplates(ParameterSetTemplates());
}

}  // namespace csu
