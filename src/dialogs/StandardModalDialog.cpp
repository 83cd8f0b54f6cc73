#include "dialogs/StandardModalDialog.h"

#include "dialogs/Messages.h"
#include "dialogs/Relays.h"
#include "entry/CameraPort.h"
#include "resources/DialogTemplates.h"

namespace csu {

ui::LResult StandardModalDialog::HandleMessage(const ui::Message& m) {
  const RegisteredMessages& ids = Messages();
  if (m.id == 0) return Dialog::HandleMessage(m);
  if (m.id == ids.cameraNotification) {
    if (IsDisconnectEvent(m.lParam)) {
      PostToParent(Handle(), ids.compulsoryEnd,
                   static_cast<ui::WParam>(ErrorNumber::ConnectionEnded), 0);
      End(kEndedByMessage);
      return 0;
    }
    if (IsBatteryEvent(m.lParam)) {
      SendToParent(Handle(), ids.batteryChange, 0, 0);
      return 0;
    }
    return Dialog::HandleMessage(m);
  }
  if (m.id == ids.compulsoryEnd) {
    PostToParent(Handle(), ids.compulsoryEnd, m.wParam, 0);
    End(kEndedByMessage);
    return 0;
  }
  if (m.id == ids.portionEnd) {
    endCode_ = EndCode(static_cast<uint32_t>(m.wParam));
    End(kEndedByMessage);
    return 0;
  }
  if (m.id == ids.batteryChange) {
    SendToParent(Handle(), ids.batteryChange, 0, 0);
    return 0;
  }
  if (m.id == ui::msg::Destroy && notifyPort_) {
    notifyPort_->SetNotifyWindow(previousNotifyWindow_);
    notifyPort_ = nullptr;
  }
  return Dialog::HandleMessage(m);
}

ui::LResult StandardModalDialog::RunTemplate(int templateId) {
  const ui::DialogTemplate* dialogTemplate = FindDialogTemplate(templateId);
  const ui::LResult result = dialogTemplate ? RunModal(*dialogTemplate) : kNotCreated;
  if (!dialogTemplate || CreationFailed()) {
    endCode_.SetCompulsory(ErrorNumber::Internal);
    return kNotCreated;
  }
  return result;
}

void StandardModalDialog::RegisterNotifyWindow(CameraPort* port) {
  if (!port) return;
  notifyPort_ = port;
  previousNotifyWindow_ = port->SetNotifyWindow(Handle());
}

ui::LResult StandardPage::HandleMessage(const ui::Message& m) {
  const RegisteredMessages& ids = Messages();
  if (m.id != 0 && (m.id == ids.compulsoryEnd || m.id == ids.portionEnd)) {
    PostToGrandparent(Handle(), m.id, m.wParam, 0);
    End(StandardModalDialog::kEndedByMessage);
    return 0;
  }
  if (m.id != 0 && m.id == ids.batteryChange) {
    SendToGrandparent(Handle(), ids.batteryChange, 0, 0);
    return 0;
  }
  return Dialog::HandleMessage(m);
}

}  // namespace csu
