#include "whitebalance/WhiteBalanceResources.h"

#include "dialogs/DialogResources.h"
#include "personal/PersonalFunctionResources.h"
#include "resources/DialogTemplates.h"
#include "whitebalance/model/WhiteBalanceModelResources.h"

namespace csu {

// The family's templates, defined beside its ids in WhiteBalanceTemplates.cpp
// (the strings are the model's).
std::span<const ui::DialogTemplate> WhiteBalanceTemplates();

void RegisterWhiteBalanceResources() {
  RegisterDialogResources();
  RegisterPersonalFunctionResources();  // the P.Fn-25 question
  RegisterDialogTemplates(WhiteBalanceTemplates());
  RegisterWhiteBalanceModelResources();
}

}  // namespace csu
