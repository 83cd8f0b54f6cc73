#include "parameters/ParameterSetPageWithCurve.h"

#include "camera/CameraPort.h"
#include "dialogs/Messages.h"
#include "dialogs/Relays.h"
#include "dialogs/ReportError.h"
#include "parameters/ParameterIds.h"
#include "ui/controls/TabControl.h"

namespace csu {

using namespace paramids;

ParameterSetPageWithCurve::ParameterSetPageWithCurve() {
  Own(toneCurve_);
  On(kToneCurveButton, ui::Notification::Clicked, &ParameterSetPageWithCurve::OpenToneCurve);
  OnRegistered(&RegisteredMessages::compulsoryEnd, [this](const ui::Message& m) -> ui::LResult {
    PostToGrandparent(Handle(), Messages().compulsoryEnd, m.wParam, 0);
    EndByMessage();
    return 0;
  });
  OnRegistered(&RegisteredMessages::portionEnd, [this](const ui::Message& m) -> ui::LResult {
    endCode_ = EndCode(static_cast<uint32_t>(m.wParam));
    EndByMessage();
    return 0;
  });
  OnRegistered(&RegisteredMessages::cameraNotification,
               [this](const ui::Message& m) -> ui::LResult {
                 if (IsDisconnectEvent(m.lParam)) {
                   PostToGrandparent(Handle(), Messages().compulsoryEnd,
                                     static_cast<ui::WParam>(ErrorNumber::ConnectionEnded), 0);
                 } else if (IsBatteryEvent(m.lParam)) {
                   SendToGrandparent(Handle(), Messages().batteryChange, 0, 0);
                 } else {
                   return ui::Dialog::HandleMessage(m);
                 }
                 return 0;
               });
}

uint32_t ParameterSetPageWithCurve::CurveNumber() const {
  // A page whose tab is not selected has no curve to offer.
  const ui::Window* w = GetWindow();
  const auto* tabs = w ? dynamic_cast<const ui::TabControl*>(w->Parent()) : nullptr;
  if (tabs && tabs->Selection() < 0) return 0;
  return SetNumber();
}

void ParameterSetPageWithCurve::OpenToneCurve() {
  const uint32_t curve = CurveNumber();
  if (curve == 0) return;
  const DialogResult result = toneCurve_.Run(Port(), curve);
  if (result == DialogResult::NotCreated) ReportError(Handle(), toneCurve_.GetEndCode(), Port());
  if (CameraPort* port = Port()) port->SetNotifyWindow(Handle());
}

void ParameterSetPageWithCurve::EndByMessage() {
  EndOpenDialogs();
  EndIfOpen(toneCurve_);
  End(DialogResult::EndedByMessage);
}

}  // namespace csu
