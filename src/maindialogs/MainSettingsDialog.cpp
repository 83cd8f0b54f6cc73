#include "maindialogs/MainSettingsDialog.h"

#include "dialogs/Messages.h"
#include "dialogs/ReportError.h"
#include "entry/CameraPort.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/DialogTemplates.h"

namespace csu {

using namespace mainids;

MainSettingsDialog::MainSettingsDialog(OriginCode origin) : endCode_(origin) {
  On(kOk, ui::Notification::Clicked, &MainSettingsDialog::Ok);
  On(kApply, ui::Notification::Clicked, &MainSettingsDialog::ApplyChanges);
  On(kCancel, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    End(1);
    return 0;
  });
}

int MainSettingsDialog::RunWith(CameraPort& port, ModelKind kind, int templateId) {
  port_ = &port;
  kind_ = kind;
  endCode_.Reset();
  const ui::DialogTemplate* t = FindDialogTemplate(templateId);
  const ui::LResult result = t ? RunModal(*t) : -1;
  if (!t || CreationFailed()) {
    // No window to show: the user still learns why nothing opened.
    ReportFailure(ErrorNumber::Internal);
    return -1;
  }
  return static_cast<int>(result);
}

void MainSettingsDialog::Ok() {
  if (basic_.Apply()) End(0);
}

void MainSettingsDialog::ApplyChanges() {
  basic_.Apply();
}

void MainSettingsDialog::OnCommand(int id, ui::Notification code) {
  // Enter (command 1) does not close a main dialog.
  if (code == ui::Notification::Clicked && id == 2) End(2);
}

void MainSettingsDialog::EnableApply(bool enabled) {
  if (ui::Window* apply = Control(kApply)) apply->Enable(enabled);
}

void MainSettingsDialog::ReportFailure(ErrorNumber number) {
  endCode_.SetCompulsory(number);
  ReportError(Handle(), endCode_, port_);
}

void MainSettingsDialog::Close() {
  End(100);
}

ui::LResult MainSettingsDialog::HandleMessage(const ui::Message& m) {
  const RegisteredMessages& ids = Messages();
  if (m.id == 0 || m.id < ui::msg::FirstRegistered) return Dialog::HandleMessage(m);
  if (m.id == ids.cameraNotification) {
    if (IsDisconnectEvent(m.lParam)) {
      endCode_.SetCompulsory(ErrorNumber::ConnectionEnded);
      Close();
      return 0;
    }
    if (IsBatteryEvent(m.lParam)) {
      if (m.wParam == 4) {
        if (!basic_.RefreshBattery()) Close();
      } else if (m.wParam != 6) {
        endCode_.SetCompulsory(ErrorNumber::ConnectionEnded);
        Close();
      }
      return 0;
    }
    return Dialog::HandleMessage(m);
  }
  if (m.id == ids.compulsoryEnd || m.id == ids.portionEnd) {
    endCode_ = EndCode(static_cast<uint32_t>(m.wParam));
    Close();
    return 0;
  }
  if (m.id == ids.batteryChange || m.id == ids.formatRefresh) {
    const bool ok =
        m.id == ids.batteryChange ? basic_.RefreshBattery() : basic_.RefreshMemoryCards();
    if (!ok) {
      endCode_ = basic_.GetEndCode();
      ReportError(Handle(), endCode_, port_);
    }
    return 0;
  }
  if (m.id == ids.setChangeStateFlag || m.id == ids.resetChangeStateFlag) {
    EnableApply(m.id == ids.setChangeStateFlag);
    return 0;
  }
  return Dialog::HandleMessage(m);
}

}  // namespace csu
