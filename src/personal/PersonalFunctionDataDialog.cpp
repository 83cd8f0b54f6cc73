/*
 * Passes the Delta kind and its template to the shared dialog base.
 */
#include "personal/PersonalFunctionDataDialog.h"

#include "personal/PersonalFunctionDialogIds.h"

namespace csu {

PersonalFunctionDataDialog::PersonalFunctionDataDialog()
    : PersonalFunctionDialogBase(ModelKind::Delta, pfdialog::kKindFourDialog) {}

}  // namespace csu
