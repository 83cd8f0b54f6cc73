#pragma once

#include <array>

#include "parameters/ParameterSetPageWithCurve.h"
#include "parameters/ParametersDialogBase.h"

namespace csu {

// "Parameters Settings" of model kind 4: the sets the camera holds, each on
// the tab of its number, edited but never added or deleted; each page opens
// its set's own tone curve.
class ParametersDialogFixedSets : public ParametersDialogBase {
 public:
  ParametersDialogFixedSets();

 protected:
  bool OnInitDialog() override;

 private:
  std::array<ParameterSetPageWithCurve, 3> setPages_;
};

}  // namespace csu
