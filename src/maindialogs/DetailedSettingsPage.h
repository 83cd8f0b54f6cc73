#pragma once

#include <array>
#include <memory>

#include "camera/ModelKind.h"
#include "dialogs/StandardPage.h"
#include "parameters/ParametersDialog.h"
#include "parameters/ParametersDialogFixedSets.h"
#include "personal/PersonalFunctionDataDialog.h"
#include "personal/PersonalFunctionDialog.h"
#include "ui/Forward.h"
#include "whitebalance/PersonalWhiteBalanceDialog.h"

namespace csu {

class CameraPort;

// The second tab of the tabbed dialog: icon buttons that open the function
// dialogs (personal functions, parameter sets, personal white balance).
//
// Each function dialog is a member of this page, and one line of the
// constructor wires its button, for example
//   Launch(kPersonalWhiteBalance, whiteBalance_);
//   Launch(kParameterSets, parameters_, parametersFixedSets_);  // second for kind 4
// The page runs it with its port (and model kind) and ends it when the page
// goes. A button without a dialog does nothing.
class DetailedSettingsPage : public StandardPage {
 public:
  DetailedSettingsPage();
  ~DetailedSettingsPage() override;

  // Before the page window is created.
  void Init(CameraPort& port, ModelKind kind);

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  std::array<std::shared_ptr<const ui::Bitmap>, 5> icons_;
  PersonalWhiteBalanceDialog whiteBalance_;
  PersonalFunctionDialog personalFunctions_;
  PersonalFunctionDataDialog personalFunctionData_;
  ParametersDialog parameters_;
  ParametersDialogFixedSets parametersFixedSets_;
};

}  // namespace csu
