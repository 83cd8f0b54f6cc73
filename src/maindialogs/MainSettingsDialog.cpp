#include "maindialogs/MainSettingsDialog.h"

#include "camera/CameraPort.h"
#include "dialogs/Messages.h"
#include "dialogs/ReportError.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/DialogTemplates.h"

namespace csu {

using namespace mainids;

MainSettingsDialog::MainSettingsDialog(OriginCode origin) : CameraDialog(origin) {
  On(kOk, ui::Notification::Clicked, &MainSettingsDialog::Ok);
  On(kApply, ui::Notification::Clicked, &MainSettingsDialog::ApplyChanges);
  On(kCancel, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    End(MainDialogResult::CancelButton);
    return 0;
  });
  OnRegistered(&RegisteredMessages::cameraNotification, &MainSettingsDialog::CameraNotification);
  OnRegistered(&RegisteredMessages::compulsoryEnd, &MainSettingsDialog::EndMessage);
  OnRegistered(&RegisteredMessages::portionEnd, &MainSettingsDialog::EndMessage);
  OnRegistered(&RegisteredMessages::batteryChange, &MainSettingsDialog::BatteryChange);
  OnRegistered(&RegisteredMessages::formatRefresh, &MainSettingsDialog::FormatRefresh);
  OnRegistered(&RegisteredMessages::setChangeStateFlag, [this](const ui::Message&) -> ui::LResult {
    EnableApply(true);
    return 0;
  });
  OnRegistered(&RegisteredMessages::resetChangeStateFlag,
               [this](const ui::Message&) -> ui::LResult {
                 EnableApply(false);
                 return 0;
               });
}

MainDialogResult MainSettingsDialog::RunWith(CameraPort& port, ModelKind kind, int templateId) {
  SetPort(&port);
  kind_ = kind;
  endCode_.Reset();
  const ui::DialogTemplate* t = FindDialogTemplate(templateId);
  const ui::LResult result = t ? RunModal(*t) : -1;
  if (!t || CreationFailed()) {
    // No window to show: the user still learns why nothing opened.
    ReportFailure(ErrorNumber::Internal);
    return MainDialogResult::NotCreated;
  }
  return static_cast<MainDialogResult>(result);
}

void MainSettingsDialog::Ok() {
  if (basic_.Apply()) End(MainDialogResult::Applied);
}

void MainSettingsDialog::ApplyChanges() {
  basic_.Apply();
}

void MainSettingsDialog::OnCommand(int id, ui::Notification code) {
  // Enter (command 1) does not close a main dialog.
  if (code == ui::Notification::Clicked && id == 2) End(MainDialogResult::Closed);
}

void MainSettingsDialog::EnableApply(bool enabled) {
  if (ui::Window* apply = Control(kApply)) apply->Enable(enabled);
}

// Also when the dialog could not open, so that the user learns why: the
// port the dialog was handed then goes with the message.
void MainSettingsDialog::ReportFailure(ErrorNumber number) {
  endCode_.SetCompulsory(number);
  ReportError(Handle(), endCode_, HandedPort());
}

void MainSettingsDialog::BatteryChange() {
  if (!basic_.RefreshBattery()) ReportPageFailure();
}

void MainSettingsDialog::FormatRefresh() {
  if (!basic_.RefreshMemoryCards()) ReportPageFailure();
}

void MainSettingsDialog::ReportPageFailure() {
  endCode_ = basic_.GetEndCode();
  ReportError(Handle(), endCode_, Port());
}

void MainSettingsDialog::Close() {
  DestroyPages();
  End(MainDialogResult::EndedByMessage);
}

ui::LResult MainSettingsDialog::CameraNotification(const ui::Message& m) {
  if (IsDisconnectEvent(m.lParam)) {
    endCode_.SetCompulsory(ErrorNumber::ConnectionEnded);
    Close();
    return 0;
  }
  if (IsBatteryEvent(m.lParam)) {
    // Levels 4 and 6 keep the dialogs open; 4 asks for a new reading.
    if (m.wParam == 4) {
      if (!basic_.RefreshBattery()) Close();
    } else if (m.wParam != 6) {
      endCode_.SetCompulsory(ErrorNumber::ConnectionEnded);
      Close();
    }
    return 0;
  }
  return ui::Dialog::HandleMessage(m);
}

void MainSettingsDialog::EndMessage(const ui::Message& m) {
  endCode_ = EndCode(static_cast<uint32_t>(m.wParam));
  Close();
}

}  // namespace csu
