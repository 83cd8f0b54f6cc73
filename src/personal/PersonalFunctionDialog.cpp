/*
 * Passes the Alpha kind and its template to the shared dialog base.
 */
#include "personal/PersonalFunctionDialog.h"

#include "personal/PersonalFunctionDialogIds.h"

namespace csu {

PersonalFunctionDialog::PersonalFunctionDialog()
    : PersonalFunctionDialogBase(ModelKind::Alpha, pfdialog::kKindOneDialog) {}

}  // namespace csu
