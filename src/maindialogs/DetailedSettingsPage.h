#pragma once

#include <array>
#include <memory>
#include <vector>

#include "dialogs/StandardModalDialog.h"
#include "entry/ModelKind.h"

namespace csu::ui {
class Bitmap;
}

namespace csu {

class CameraPort;

// The second tab of the tabbed dialog: icon buttons that open the function
// dialogs (personal functions, parameter sets, personal white balance).
class DetailedSettingsPage : public StandardPage {
 public:
  DetailedSettingsPage();
  ~DetailedSettingsPage() override;

  // Before the page window is created.
  void Init(CameraPort& port, ModelKind kind);

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;

  // The launchers. Each function dialog family fills in its own here: it runs
  // its dialog modally with Port() (the second variants when Kind() is 4),
  // keeps the dialog object as a member of this page and lists it with
  // TrackFunctionDialog so that the page ends it when the page goes. Until
  // then a press does nothing.
  virtual void OpenPersonalFunctions() {}
  virtual void OpenParameters() {}
  virtual void OpenPersonalWhiteBalance() {}

  void TrackFunctionDialog(ui::Dialog& dialog) { functionDialogs_.push_back(&dialog); }
  CameraPort* Port() const { return port_; }
  ModelKind Kind() const { return kind_; }

 private:
  CameraPort* port_ = nullptr;
  ModelKind kind_ = ModelKind::Alpha;
  std::array<std::shared_ptr<const ui::Bitmap>, 5> icons_;
  std::vector<ui::Dialog*> functionDialogs_;
};

}  // namespace csu
