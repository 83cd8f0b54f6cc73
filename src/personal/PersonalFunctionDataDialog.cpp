#include "personal/PersonalFunctionDataDialog.h"

#include "personal/PersonalFunctionDialogIds.h"

namespace csu {

PersonalFunctionDataDialog::PersonalFunctionDataDialog()
    : PersonalFunctionDialogBase(ModelKind::Kind4, pfdialog::kKindFourDialog) {}

}  // namespace csu
