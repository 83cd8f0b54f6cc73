#pragma once

#include "camera/ModelKind.h"
#include "dialogs/CameraDialog.h"
#include "dialogs/DialogResult.h"
#include "dialogs/ReportError.h"

namespace csu {

// Base of the pages (child dialogs inside the tab control or the frame of a
// main dialog or a function dialog). Camera events follow the standard
// procedure of pages (EventChain::Page): end messages are posted to the
// dialog that holds the page (its grandparent) and end the page with
// EndedByMessage; battery changes are sent on to it. Commands 1 and 2
// (Enter, Escape) reach that dialog through the dialog layer's page rules.
//
// A page opens the function dialogs it owns through Launch: the dialog is a
// member of the page, its button runs it, and the page ends it when it goes.
class StandardPage : public CameraDialog {
 protected:
  explicit StandardPage(OriginCode origin, EventChain chain = EventChain::Page)
      : CameraDialog(origin, chain) {}

  // Makes a click on buttonId run `dialog` modally with the page's port:
  // dialog.Run(Port(), kind_) when its Run takes the model kind, else
  // dialog.Run(Port()); Run returns a DialogResult, which is not used except
  // that NotCreated is reported. The page owns the dialog (CameraDialog::Own).
  template <class D>
  void Launch(int buttonId, D& dialog) {
    Own(dialog);
    On(buttonId, ui::Notification::Clicked, [this, &dialog](const ui::NotifyEvent&) -> ui::LResult {
      RunLaunched(dialog);
      return 0;
    });
  }
  // The same with a second variant that ModelKind 4 runs instead.
  template <class D, class E>
  void Launch(int buttonId, D& dialog, E& forKindFour) {
    Own(dialog);
    Own(forKindFour);
    On(buttonId, ui::Notification::Clicked,
       [this, &dialog, &forKindFour](const ui::NotifyEvent&) -> ui::LResult {
         if (kind_ == ModelKind::Kind4) {
           RunLaunched(forKindFour);
         } else {
           RunLaunched(dialog);
         }
         return 0;
       });
  }

  ModelKind kind_ = ModelKind::Other;  // set by the page's Init

 private:
  template <class D>
  void RunLaunched(D& dialog) {
    DialogResult result;
    if constexpr (requires { dialog.Run(Port(), kind_); }) {
      result = dialog.Run(Port(), kind_);
    } else {
      result = dialog.Run(Port());
    }
    if (result == DialogResult::NotCreated) ReportError(Handle(), dialog.GetEndCode(), Port());
  }
};

}  // namespace csu
