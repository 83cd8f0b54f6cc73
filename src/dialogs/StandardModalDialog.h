#pragma once

#include "camsetui/camsetui.h"
#include "dialogs/EndCode.h"
#include "ui/dialog/Dialog.h"

namespace csu {

class CameraPort;

// Base of every modal dialog below the main dialogs (message box, format
// progress, select slot, the function dialogs). Its HandleMessage is the
// standard window procedure for the registered messages:
//  - camera notification with the connection-ending bit: posts a compulsory
//    end (ErrorNumber 1) to the parent and ends with 100;
//  - camera notification of a battery event: sends a battery change to the
//    parent and stays open;
//  - compulsory end: passes it to the parent and ends with 100;
//  - portion end: keeps wParam as the EndCode and ends with 100;
//  - battery change: sends it on to the parent.
// Everything else goes to the dialog's default processing. Subclasses that
// override HandleMessage pass on what they do not handle.
class StandardModalDialog : public ui::Dialog {
 public:
  static constexpr ui::LResult kEndedByMessage = 100;
  // What Run gives when the dialog's template or window could not be created.
  static constexpr ui::LResult kNotCreated = -1;

  EndCode GetEndCode() const { return endCode_; }

 protected:
  explicit StandardModalDialog(OriginCode origin) : endCode_(origin) {}

  ui::LResult HandleMessage(const ui::Message& m) override;

  // Runs the dialog from template templateId. When the template is missing
  // or its window cannot be created (the display refuses it, say), the
  // EndCode becomes a compulsory internal failure and kNotCreated is
  // returned: the opener reports it with ReportError.
  ui::LResult RunTemplate(int templateId);

  // Makes this dialog's window the host's notify window; the window passed
  // before is given back when this dialog's window is destroyed. No-op
  // without a port.
  void RegisterNotifyWindow(CameraPort* port);

  EndCode endCode_;

 private:
  CameraPort* notifyPort_ = nullptr;
  CsuWindow previousNotifyWindow_ = 0;
};

// The standard window procedure of the pages of the main dialogs (child
// dialogs inside a tab control or a frame): end messages are posted to the
// main dialog (the grandparent) and end the page with 100; battery changes
// are sent on to it. Commands 1 and 2 (Enter, Escape) reach the main dialog
// through the dialog layer's page rules.
class StandardPage : public ui::Dialog {
 public:
  EndCode GetEndCode() const { return endCode_; }

 protected:
  explicit StandardPage(OriginCode origin) : endCode_(origin) {}

  ui::LResult HandleMessage(const ui::Message& m) override;

  EndCode endCode_;
};

}  // namespace csu
