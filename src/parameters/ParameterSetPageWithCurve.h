#pragma once

#include <cstdint>

#include "parameters/ParameterSetPage.h"
#include "parameters/ToneCurveDialog.h"

namespace csu {

// The page of a parameter set for model kind 4: as ParameterSetPage, with its own "User-Defined
// Tone Curve..." button, since each set of this kind has its own curve. Its host messages: a
// compulsory end goes on to the dialog, a portion end becomes the page's EndCode, both end the page
// and the dialogs it has open; the camera's notifications reach the dialog (the page registers
// itself as the notify window after its curve dialog closes).
class ParameterSetPageWithCurve : public ParameterSetPage {
 public:
  ParameterSetPageWithCurve();

 protected:
  // The set's own curve: the set number, which is also the tab's position
  // plus 1 whenever the camera holds all three sets.
  uint32_t CurveNumber() const override;

 private:
  void OpenToneCurve();
  void EndByMessage();

  ToneCurveDialog toneCurve_;
};

}  // namespace csu
