#include "maindialogs/SinglePageSettingsDialog.h"

#include "camera/CameraPort.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/DialogTemplates.h"

namespace csu {

using namespace mainids;

SinglePageSettingsDialog::SinglePageSettingsDialog()
    : MainSettingsDialog(OriginCode::SinglePageSettings) {}

MainDialogResult SinglePageSettingsDialog::Run(CameraPort& port, ModelKind kind) {
  hasPage_ = false;
  return RunWith(port, kind, kSinglePageDialog);
}

bool SinglePageSettingsDialog::OnInitDialog() {
  endCode_.Reset();
  hasPage_ = true;
  // The dialog has registered itself as the host's notify window already
  // (CameraDialog, as every main dialog).
  CameraPort* port = Port();
  basic_.Init(*port, *profile_);
  const ui::DialogTemplate* t = FindDialogTemplate(kBasicPage);
  const ui::WindowHandle frame = ControlHandle(kPageFrame);
  if (!t || !frame || !basic_.CreateModeless(*t, frame)) {
    hasPage_ = false;
    if (!basic_.GetEndCode().HasNumber()) ReportFailure(ErrorNumber::Internal);
    return true;
  }
  if (ui::Window* page = basic_.GetWindow()) {
    page->MoveTo({-1, -1});
    page->Show(true);
  }
  EnableApply(false);
  return true;
}

void SinglePageSettingsDialog::DestroyPages() {
  hasPage_ = false;
  basic_.Destroy();
}

void SinglePageSettingsDialog::OnDestroy() {
  // After Close this is the second DestroyPages, so destroying the page has to tolerate a repeat.
  DestroyPages();
}

}  // namespace csu
