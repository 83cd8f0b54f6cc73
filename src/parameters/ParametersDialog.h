#pragma once

#include <array>

#include "dialogs/MessageBoxDialog.h"
#include "parameters/ParameterSetPage.h"
#include "parameters/ParametersDialogBase.h"
#include "parameters/SelectSetDialog.h"
#include "parameters/ToneCurveDialog.h"
#include "personal/model/PersonalFunctionValues.h"

namespace csu {

// "Parameters Settings" of model kind 1: the sets the camera holds as tabs,
// sets added and deleted with Add Set and Delete Set, and the one
// user-defined tone curve. Deleting the set that P.Fn-25 selects asks first
// and sets P.Fn-25 back to Standard on the camera.
class ParametersDialog : public ParametersDialogBase {
 public:
  ParametersDialog();

 protected:
  bool OnInitDialog() override;

 private:
  void AddSet();
  void DeleteSet();
  bool ConfirmDeletion(uint32_t setNumber);
  void OpenToneCurve();
  void ShowSetButtons();

  std::array<ParameterSetPage, 3> setPages_;
  SelectSetDialog selectSet_;
  ToneCurveDialog toneCurve_;
  MessageBoxDialog deleteQuestion_;
  PersonalFunctionValues personal_{};
};

}  // namespace csu
