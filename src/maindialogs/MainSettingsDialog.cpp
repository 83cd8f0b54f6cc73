#include "maindialogs/MainSettingsDialog.h"

#include "camera/CameraPort.h"
#include "dialogs/Messages.h"
#include "dialogs/ReportError.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/DialogTemplates.h"

namespace csu {

using namespace mainids;

MainSettingsDialog::MainSettingsDialog(OriginCode origin)
    : CameraDialog(origin, EventChain::MainDialog) {
  On(kOk, ui::Notification::Clicked, &MainSettingsDialog::Ok);
  On(kApply, ui::Notification::Clicked, &MainSettingsDialog::ApplyChanges);
  On(kCancel, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    End(MainDialogResult::CancelButton);
    return 0;
  });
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
  profile_ = &ProfileOf(kind);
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
  // When Apply fails the dialog stays open with the user's entries.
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

// The host's battery event closes the dialog when the reading fails; a
// battery change passed up from a dialog reports the basic page's failure.
void MainSettingsDialog::ReadBattery(EventRoute::Battery how) {
  if (basic_.RefreshBattery()) return;
  if (how == EventRoute::Battery::ReadEndingOnFailure) {
    DestroyPages();
    End(MainDialogResult::EndedByMessage);
  } else {
    ReportPageFailure();
  }
}

void MainSettingsDialog::FormatRefresh() {
  if (!basic_.RefreshMemoryCards()) ReportPageFailure();
}

void MainSettingsDialog::ReportPageFailure() {
  // The page records its own reason, which replaces the dialog's end code before it is reported.
  endCode_ = basic_.GetEndCode();
  ReportError(Handle(), endCode_, Port());
}

}  // namespace csu
