#pragma once

#include "camera/ModelKind.h"
#include "dialogs/CameraDialog.h"
#include "dialogs/EndCode.h"
#include "maindialogs/BasicSettingsPage.h"
#include "maindialogs/ModelProfile.h"

namespace csu {

class CameraPort;

// The results of the main dialogs, which ShowCamSetUI does not use.
enum class MainDialogResult : int {
  NotCreated = -1,
  Applied = 0,       // OK
  CancelButton = 1,  // the Cancel button
  Closed = 2,        // the close box or Escape
  EndedByMessage = 100,
};

// What the two main dialogs share: OK, Cancel and Apply acting on the basic
// page, the keys, and the top of the chain of camera events and end requests.
class MainSettingsDialog : public CameraDialog {
 public:
  bool End(MainDialogResult result) { return EndWith(static_cast<ui::LResult>(result)); }

 protected:
  explicit MainSettingsDialog(OriginCode origin);

  MainDialogResult RunWith(CameraPort& port, ModelKind kind, int templateId);
  void OnCommand(int id, ui::Notification code) override;
  void OnClose() override { End(MainDialogResult::Closed); }

  // The pages go before an event ends the dialog, so that every dialog they
  // opened has ended first.
  void BeforeEndByEvent() override { DestroyPages(); }
  void ReadBattery(EventRoute::Battery how) override;
  virtual void DestroyPages() = 0;
  void EnableApply(bool enabled);
  void ReportFailure(ErrorNumber number);

  const ModelProfile* profile_ = &ProfileOf(ModelKind::Other);
  BasicSettingsPage basic_;

 private:
  void Ok();
  void ApplyChanges();
  void FormatRefresh();
  void ReportPageFailure();
};

}  // namespace csu
