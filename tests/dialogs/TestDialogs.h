#pragma once

// Small dialogs for the tests of the entry code: a probe that reports an
// error or opens the next level when its buttons are clicked, and a main
// dialog that ends on an end message.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/Messages.h"
#include "dialogs/ReportError.h"
#include "dialogs/StandardModalDialog.h"
#include "entry/CameraPort.h"
#include "ui/controls/Button.h"
#include "ui/dialog/DialogTemplate.h"

namespace csu::testdialogs {

inline constexpr int kReportButton = 100;
inline constexpr int kOpenButton = 101;

inline ui::DialogTemplate ProbeTemplate(const std::string& title) {
  using namespace ui::style;
  return {900,
          title,
          {0, 0, 160, 60},
          Caption | CloseBox | DialogCentered,
          {{ui::ControlClass::Button,
            kReportButton,
            "Report",
            {10, 10, 60, 14},
            Visible | TabStop | ButtonPush},
           {ui::ControlClass::Button,
            kOpenButton,
            "Open",
            {80, 10, 60, 14},
            Visible | TabStop | ButtonPush}}};
}

// Every destroyed dialog appends its title here, in order.
inline std::vector<std::string>& DestroyedTitles() {
  static std::vector<std::string> titles;
  return titles;
}

// A modal dialog below the main dialog: reports `code` on "Report", opens
// `next` on "Open".
class ProbeDialog : public StandardModalDialog {
 public:
  ProbeDialog(std::string title, CameraPort* port)
      : StandardModalDialog(OriginCode::BasicSettingsPage), title_(std::move(title)), port_(port) {
    On(kReportButton, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
      ReportError(Handle(), report, port_);
      return 0;
    });
    On(kOpenButton, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
      if (next) nextResult = static_cast<int>(next->Run());
      return 0;
    });
  }
  ui::LResult Run() { return RunModal(ProbeTemplate(title_)); }

  EndCode report{0u};
  ProbeDialog* next = nullptr;
  int nextResult = -1;

 protected:
  bool OnInitDialog() override {
    RegisterNotifyWindow(port_);
    return true;
  }
  void OnDestroy() override { DestroyedTitles().push_back(title_); }

 private:
  std::string title_;
  CameraPort* port_;
};

// Stands in for the main dialog: ends itself on either end message.
class TestMainDialog : public ProbeDialog {
 public:
  using ProbeDialog::ProbeDialog;
  ui::LResult HandleMessage(const ui::Message& m) override {
    const RegisteredMessages& ids = Messages();
    if (m.id != 0 && (m.id == ids.compulsoryEnd || m.id == ids.portionEnd)) {
      endCode_ = EndCode(static_cast<uint32_t>(m.wParam));
      End(kEndedByMessage);
      return 0;
    }
    return ProbeDialog::HandleMessage(m);
  }
};

}  // namespace csu::testdialogs
