#pragma once

#include "dialogs/CameraDialog.h"
#include "dialogs/DialogResult.h"

namespace csu {

// Base of every modal dialog below the main dialogs (message box, format
// progress, select slot, the function dialogs). While it is open its window
// is the host's notify window; the window registered before is given back
// when it closes. Camera events follow the standard procedure of modal
// dialogs (EventChain::ModalDialog): they are passed to the parent, the
// window that opened the dialog, and every end but a battery event ends it;
// a portion end stops here and becomes the dialog's EndCode.
class StandardModalDialog : public CameraDialog {
 protected:
  explicit StandardModalDialog(OriginCode origin);

  // Runs the dialog from template templateId with `port`. When the template
  // is missing or its window cannot be created (the display refuses it, say),
  // the EndCode becomes a compulsory internal failure and NotCreated is
  // returned: the opener reports it with ReportError.
  DialogResult RunTemplate(int templateId, CameraPort* port);
};

}  // namespace csu
