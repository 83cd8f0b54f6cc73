#pragma once

#include "maindialogs/MainSettingsDialog.h"

namespace csu {

// The main dialog of model kinds 0, 2 and 3: the basic page in a frame, no
// tabs and no Help.
class SinglePageSettingsDialog : public MainSettingsDialog {
 public:
  SinglePageSettingsDialog();

  MainDialogResult Run(CameraPort& port, ModelKind kind);

 protected:
  bool OnInitDialog() override;
  void OnHelp(ui::WindowHandle, int) override {}
  void OnDestroy() override;
  void DestroyPages() override;

 private:
  bool hasPage_ = false;
};

}  // namespace csu
