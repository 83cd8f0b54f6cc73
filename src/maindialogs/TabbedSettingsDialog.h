#pragma once

#include "dialogs/SettingsTabControl.h"
#include "maindialogs/DetailedSettingsPage.h"
#include "maindialogs/MainSettingsDialog.h"

namespace csu {

// The main dialog of model kinds 1 and 4: the basic and the detailed page on
// two tabs, with Help.
class TabbedSettingsDialog : public MainSettingsDialog {
 public:
  TabbedSettingsDialog();

  MainDialogResult Run(CameraPort& port, ModelKind kind);

 protected:
  bool OnInitDialog() override;
  void OnHelp(ui::WindowHandle named, int namedId) override;
  void DestroyPages() override;

 private:
  void ShowHelp();
  ui::LResult TabChanging(const ui::NotifyEvent& e);

  SettingsTabControl tabs_;
  DetailedSettingsPage detailed_;
};

}  // namespace csu
