#pragma once

// Small dialogs for the tests of the shared dialog layer: a probe that
// reports an error, opens the next level or asks a question when its buttons
// are clicked, and a main dialog that ends on an end message.
#include <functional>
#include <string>
#include <vector>

#include "camera/CameraPort.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/Messages.h"
#include "dialogs/ReportError.h"
#include "dialogs/StandardModalDialog.h"
#include "ui/controls/Button.h"
#include "ui/dialog/DialogTemplate.h"

namespace csu::testdialogs {

inline constexpr int kReportButton = 100;
inline constexpr int kOpenButton = 101;
inline constexpr int kAskButton = 102;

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
            Visible | TabStop | ButtonPush},
           {ui::ControlClass::Button,
            kAskButton,
            "Ask",
            {10, 30, 60, 14},
            Visible | TabStop | ButtonPush}}};
}

// Every destroyed dialog appends its title here, in order.
inline std::vector<std::string>& DestroyedTitles() {
  static std::vector<std::string> titles;
  return titles;
}

// A modal dialog below the main dialog: reports `report` on "Report", opens
// `next` on "Open". "Ask" asks a Yes/No question and, on Yes, writes the
// owner's name "Deleted" to the camera, as a delete question would; then it
// reports a communication failure, which must show nothing once the probe is
// ending.
class ProbeDialog : public StandardModalDialog {
 public:
  ProbeDialog(std::string title, CameraPort* port)
      : StandardModalDialog(OriginCode::BasicSettingsPage), title_(std::move(title)) {
    SetPort(port);
    On(kReportButton, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
      ReportError(Handle(), report, Port());
      return 0;
    });
    On(kOpenButton, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
      if (next) nextResult = static_cast<int>(next->Run());
      return 0;
    });
    On(kAskButton, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
      MessageBoxDialog question;
      answer =
          question.Run("Delete?", "Question", mbstyle::kYesNo | mbstyle::kIconQuestion, Port());
      if (answer == DialogResult::Yes && Port()) Port()->SetOwnerName("Deleted");
      ReportError(Handle(), EndCode(0xC2000005), Port());
      return 0;
    });
  }
  ui::LResult Run() { return RunModal(ProbeTemplate(title_)); }

  EndCode report{0u};
  ProbeDialog* next = nullptr;
  int nextResult = -1;
  DialogResult answer = DialogResult::NotCreated;

 protected:
  void OnDestroy() override { DestroyedTitles().push_back(title_); }

 private:
  std::string title_;
};

// Stands in for the main dialog: ends itself on either end message.
class TestMainDialog : public ProbeDialog {
 public:
  TestMainDialog(std::string title, CameraPort* port) : ProbeDialog(std::move(title), port) {
    OnRegistered(&RegisteredMessages::compulsoryEnd, &TestMainDialog::EndMessage);
    OnRegistered(&RegisteredMessages::portionEnd, &TestMainDialog::EndMessage);
  }

 private:
  void EndMessage(const ui::Message& m) {
    endCode_ = EndCode(static_cast<uint32_t>(m.wParam));
    End(DialogResult::EndedByMessage);
  }
};

}  // namespace csu::testdialogs
