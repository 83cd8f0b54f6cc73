#include "personal/PersonalFunctionDialog.h"

#include "personal/PersonalFunctionDialogIds.h"

namespace csu {

PersonalFunctionDialog::PersonalFunctionDialog()
    : PersonalFunctionDialogBase(ModelKind::Kind1, pfdialog::kKindOneDialog) {}

}  // namespace csu
