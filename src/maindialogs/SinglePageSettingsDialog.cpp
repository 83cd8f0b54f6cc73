#include "maindialogs/SinglePageSettingsDialog.h"

#include "entry/CameraPort.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/DialogTemplates.h"

namespace csu {

using namespace mainids;

SinglePageSettingsDialog::SinglePageSettingsDialog()
    : MainSettingsDialog(OriginCode::SinglePageSettings) {}

int SinglePageSettingsDialog::Run(CameraPort& port, ModelKind kind) {
  hasPage_ = false;
  return RunWith(port, kind, kSinglePageDialog);
}

bool SinglePageSettingsDialog::OnInitDialog() {
  endCode_.Reset();
  hasPage_ = true;
  if (port_) port_->SetNotifyWindow(Handle());
  basic_.Init(*port_, kind_);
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

void SinglePageSettingsDialog::Close() {
  if (ui::Window* page = basic_.GetWindow()) page->Show(false);
  MainSettingsDialog::Close();
}

void SinglePageSettingsDialog::OnDestroy() {
  hasPage_ = false;
  basic_.Destroy();
}

}  // namespace csu
