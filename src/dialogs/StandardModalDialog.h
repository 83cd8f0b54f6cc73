#pragma once

#include "dialogs/CameraDialog.h"
#include "dialogs/DialogResult.h"

namespace csu {

// Base of every modal dialog below the main dialogs (message box, format
// progress, select slot, the function dialogs). While it is open its window
// is the host's notify window; the window registered before is given back
// when it closes. Its registered-message table is the standard window
// procedure:
//  - camera notification with the connection-ending bit: posts a compulsory
//    end (ErrorNumber 1) to the parent and ends with EndedByMessage;
//  - camera notification of a battery event: sends a battery change to the
//    parent and stays open;
//  - compulsory end: passes it to the parent and ends with EndedByMessage;
//  - portion end: keeps wParam as the EndCode and ends with EndedByMessage;
//  - battery change: sends it on to the parent.
// Everything else goes to the dialog's default processing.
class StandardModalDialog : public CameraDialog {
 protected:
  explicit StandardModalDialog(OriginCode origin);

  // Runs the dialog from template templateId with `port`. When the template
  // is missing or its window cannot be created (the display refuses it, say),
  // the EndCode becomes a compulsory internal failure and NotCreated is
  // returned: the opener reports it with ReportError.
  DialogResult RunTemplate(int templateId, CameraPort* port);

  // Runs when an end message (or the connection's end) is about to end the
  // dialog, before the message is passed on: a dialog with pages closes them
  // here, so that what they opened ends first.
  virtual void BeforeEndByMessage() {}

 private:
  ui::LResult CameraNotification(const ui::Message& m);
  void CompulsoryEnd(const ui::Message& m);
  void PortionEnd(const ui::Message& m);
  void BatteryChange();
};

}  // namespace csu
