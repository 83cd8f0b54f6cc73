#include "parameters/ParameterSetPageWithCurve.h"

#include "dialogs/ReportError.h"
#include "parameters/ParameterIds.h"
#include "ui/controls/TabControl.h"

namespace csu {

using namespace paramids;

ParameterSetPageWithCurve::ParameterSetPageWithCurve() : ParameterSetPage(EventChain::NotifyPage) {
  Own(toneCurve_);
  On(kToneCurveButton, ui::Notification::Clicked, &ParameterSetPageWithCurve::OpenToneCurve);
}

uint32_t ParameterSetPageWithCurve::CurveNumber() const {
  // A page whose tab is not selected has no curve to offer.
  const ui::Window* w = GetWindow();
  // If the parent is not a tab control, the check is skipped and the set number is used.
  const auto* tabs = w ? dynamic_cast<const ui::TabControl*>(w->Parent()) : nullptr;
  if (tabs && tabs->Selection() < 0) return 0;
  return SetNumber();
}

void ParameterSetPageWithCurve::OpenToneCurve() {
  const uint32_t curve = CurveNumber();
  if (curve == 0) return;
  const DialogResult result = toneCurve_.Run(Port(), curve);
  if (result == DialogResult::NotCreated) ReportError(Handle(), toneCurve_.GetEndCode(), Port());
  // The curve dialog gave back the parameters dialog's window; the page
  // itself is the window the host addresses from now on.
  TakeNotifyWindowBack();
}

void ParameterSetPageWithCurve::BeforeEndByEvent() {
  EndOpenDialogs();
  EndIfOpen(toneCurve_);
}

}  // namespace csu
