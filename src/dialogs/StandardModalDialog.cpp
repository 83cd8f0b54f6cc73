/*
 * Runs a modal dialog from a template and turns a failure to create it into an end code that the
 * opener can report.
 */
#include "dialogs/StandardModalDialog.h"

#include "resources/DialogTemplates.h"

namespace csu {

StandardModalDialog::StandardModalDialog(OriginCode origin)
    : CameraDialog(origin, EventChain::ModalDialog) {}

DialogResult StandardModalDialog::RunTemplate(int templateId, CameraPort* port) {
  SetPort(port);
  const ui::DialogTemplate* dialogTemplate = FindDialogTemplate(templateId);
  const ui::LResult result = dialogTemplate ? RunModal(*dialogTemplate) : -1;
  // Checked before the cast, so that the -1 of a missing template is never taken for a dialog's
  // answer.
  if (!dialogTemplate || CreationFailed()) {
    endCode_.SetCompulsory(ErrorNumber::Internal);
    return DialogResult::NotCreated;
  }
  return static_cast<DialogResult>(result);
}

}  // namespace csu
