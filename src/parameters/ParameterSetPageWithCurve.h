#pragma once

#include <cstdint>

#include "parameters/ParameterSetPage.h"
#include "parameters/ToneCurveDialog.h"

namespace csu {

// The page of a parameter set for model kind 4: as ParameterSetPage, with its own "User-Defined
// Tone Curve..." button, since each set of this kind has its own curve. After its curve dialog
// closes the page is the host's notify window, and so it stands in the chain of camera events as
// EventChain::NotifyPage: a compulsory end goes on to the dialog, a portion end becomes the page's
// EndCode, both end the page and the dialogs it has open; the host's disconnect and battery events
// go on to the dialog.
class ParameterSetPageWithCurve : public ParameterSetPage {
 public:
  ParameterSetPageWithCurve();

 protected:
  // The set's own curve: the set number, which is also the tab's position
  // plus 1 whenever the camera holds all three sets.
  uint32_t CurveNumber() const override;

 private:
  void OpenToneCurve();
  void BeforeEndByEvent() override;

  ToneCurveDialog toneCurve_;
};

}  // namespace csu
