#pragma once

#include "dialogs/EndCode.h"
#include "entry/ModelKind.h"
#include "maindialogs/BasicSettingsPage.h"
#include "ui/dialog/Dialog.h"

namespace csu {

class CameraPort;

// What the two main dialogs share: OK, Cancel and Apply acting on the basic
// page, the keys, and the top of the chain of camera events and end requests.
// Results: 0 after OK, 1 after Cancel, 2 after a close or Escape, 100 after an
// end message.
class MainSettingsDialog : public ui::Dialog {
 public:
  EndCode GetEndCode() const { return endCode_; }

 protected:
  explicit MainSettingsDialog(OriginCode origin);

  int RunWith(CameraPort& port, ModelKind kind, int templateId);
  ui::LResult HandleMessage(const ui::Message& m) override;
  void OnCommand(int id, ui::Notification code) override;
  void OnClose() override { End(2); }

  // Destroys the pages and ends with 100.
  virtual void Close();
  void EnableApply(bool enabled);
  void ReportFailure(ErrorNumber number);

  CameraPort* port_ = nullptr;
  ModelKind kind_ = ModelKind::Other;
  EndCode endCode_;
  BasicSettingsPage basic_;

 private:
  void Ok();
  void ApplyChanges();
};

}  // namespace csu
