/*
 * Fills the dialog with the sets the camera holds, each at its own number's position, and selects
 * the first tab.
 */
#include "parameters/ParametersDialogFixedSets.h"

#include "parameters/ParameterIds.h"

namespace csu {

ParametersDialogFixedSets::ParametersDialogFixedSets()
    : ParametersDialogBase(paramids::kParametersFixedSets, paramids::kSetPageWithCurve,
                           {&setPages_[0], &setPages_[1], &setPages_[2]}) {}

bool ParametersDialogFixedSets::OnInitDialog() {
  endCode_ = EndCode(OriginCode::Parameters);
  if (!AttachTabs() || !AddPresentSets(true)) return true;
  // A camera holding no set leaves no tab to select.
  if (TabCount() > 0) SelectFirstTab();
  return true;
}

}  // namespace csu
