/*
 * Binds the registered messages to handlers and runs a dialog from its template. The handlers work
 * as a chain: each open dialog closes itself and hands a compulsory end to its parent, so nested
 * dialogs close from the inside outwards, while a portion end stops at its receiver.
 */
#include "dialogs/StandardModalDialog.h"

#include "dialogs/Relays.h"
#include "resources/DialogTemplates.h"

namespace csu {

StandardModalDialog::StandardModalDialog(OriginCode origin)
    : CameraDialog(origin, NotifyWindow::RegisterWhileOpen) {
  OnRegistered(&RegisteredMessages::cameraNotification, &StandardModalDialog::CameraNotification);
  OnRegistered(&RegisteredMessages::compulsoryEnd, &StandardModalDialog::CompulsoryEnd);
  OnRegistered(&RegisteredMessages::portionEnd, &StandardModalDialog::PortionEnd);
  OnRegistered(&RegisteredMessages::batteryChange, &StandardModalDialog::BatteryChange);
}

DialogResult StandardModalDialog::RunTemplate(int templateId, CameraPort* port) {
  SetPort(port);
  const ui::DialogTemplate* dialogTemplate = FindDialogTemplate(templateId);
  const ui::LResult result = dialogTemplate ? RunModal(*dialogTemplate) : -1;
  // A missing template and a failed window are treated alike. For a message box the code becomes
  // 0xCE000007: class 3, origin 0x0E, number 7.
  if (!dialogTemplate || CreationFailed()) {
    endCode_.SetCompulsory(ErrorNumber::Internal);
    return DialogResult::NotCreated;
  }
  return static_cast<DialogResult>(result);
}

ui::LResult StandardModalDialog::CameraNotification(const ui::Message& m) {
  if (IsDisconnectEvent(m.lParam)) {
    BeforeEndByMessage();
    // Posted, not sent, so this handler can finish ending its own dialog before the parent acts.
    // The value is the bare number 1, without class or origin.
    PostToParent(Handle(), Messages().compulsoryEnd,
                 static_cast<ui::WParam>(ErrorNumber::ConnectionEnded), 0);
    End(DialogResult::EndedByMessage);
    return 0;
  }
  if (IsBatteryEvent(m.lParam)) {
    SendToParent(Handle(), Messages().batteryChange, 0, 0);
    return 0;
  }
  return ui::Dialog::HandleMessage(m);
}

void StandardModalDialog::CompulsoryEnd(const ui::Message& m) {
  BeforeEndByMessage();
  PostToParent(Handle(), Messages().compulsoryEnd, m.wParam, 0);
  End(DialogResult::EndedByMessage);
}

void StandardModalDialog::PortionEnd(const ui::Message& m) {
  BeforeEndByMessage();
  // Kept for the opener to read after the run, since nothing is passed to the parent here.
  endCode_ = EndCode(static_cast<uint32_t>(m.wParam));
  End(DialogResult::EndedByMessage);
}

void StandardModalDialog::BatteryChange() {
  SendToParent(Handle(), Messages().batteryChange, 0, 0);
}

}  // namespace csu
