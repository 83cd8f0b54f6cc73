#include "maindialogs/TabbedSettingsDialog.h"

#include "camera/CameraPort.h"
#include "dialogs/ContextHelp.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/ResourceStrings.h"
#include "ui/controls/TabControl.h"

namespace csu {

using namespace mainids;

TabbedSettingsDialog::TabbedSettingsDialog() : MainSettingsDialog(OriginCode::TabbedSettings) {
  On(kHelp, ui::Notification::Clicked, &TabbedSettingsDialog::ShowHelp);
  On(kTabControl, ui::Notification::SelectionChanging, &TabbedSettingsDialog::TabChanging);
  On(kTabControl, ui::Notification::SelectionChanged,
     [this](const ui::NotifyEvent&) -> ui::LResult {
       tabs_.SelectionChanged();
       return 0;
     });
}

MainDialogResult TabbedSettingsDialog::Run(CameraPort& port, ModelKind kind) {
  return RunWith(port, kind, kTabbedDialog);
}

bool TabbedSettingsDialog::OnInitDialog() {
  endCode_.Reset();
  // The dialog has registered itself as the host's notify window already
  // (CameraDialog, as every main dialog).
  CameraPort* port = Port();
  tabs_.Attach(ControlAs<ui::TabControl>(kTabControl));

  basic_.Init(*port, *profile_);
  if (!tabs_.AddPage(LoadResourceString(kStrBasicSettings), basic_, kBasicPage)) {
    if (!basic_.GetEndCode().HasNumber()) ReportFailure(ErrorNumber::Internal);
    return true;
  }
  detailed_.Init(*port, *profile_);
  if (!tabs_.AddPage(LoadResourceString(kStrDetailedSettings), detailed_, kDetailedPage)) {
    if (!detailed_.GetEndCode().HasNumber()) ReportFailure(ErrorNumber::Internal);
    return true;
  }
  if (!tabs_.SelectPage(0)) {
    ReportFailure(ErrorNumber::Internal);
    return true;
  }
  EnableApply(false);
  return true;
}

ui::LResult TabbedSettingsDialog::TabChanging(const ui::NotifyEvent&) {
  // This notification comes before the change, so Selection still names the tab being left.
  // Returning 1 keeps the user on the basic tab when its date check fails.
  if (tabs_.Control() && tabs_.Control()->Selection() == 0 && !basic_.CheckDateOnLeave()) return 1;
  tabs_.SelectionChanging();
  return 0;
}

void TabbedSettingsDialog::ShowHelp() {
  // Without a tab control the index is -1, which matches neither topic.
  const int selected = tabs_.Control() ? tabs_.Control()->Selection() : -1;
  if (selected == 0) ShowContextHelp(Handle(), kHelpBasicTab);
  if (selected == 1) ShowContextHelp(Handle(), kHelpDetailedTab);
}

void TabbedSettingsDialog::OnHelp(ui::WindowHandle, int) {
  ShowHelp();
}

void TabbedSettingsDialog::DestroyPages() {
  tabs_.Destroy();
}

}  // namespace csu
