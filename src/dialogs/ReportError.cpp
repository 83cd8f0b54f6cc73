/*
 * Turns an EndCode into a message box and then into an end message for the dialog. The number and
 * origin choose the text, while the class alone decides whether the dialog ends, so a code without
 * a text can still end it.
 */
#include "dialogs/ReportError.h"

#include "dialogs/CameraDialog.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/Messages.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/DialogWindow.h"

namespace csu {

// On false, textId and captionId are left as they were.
bool ErrorMessageIds(EndCode endCode, int& textId, int& captionId) {
  const OriginCode origin = endCode.Origin();
  switch (static_cast<ErrorNumber>(endCode.Number())) {
    case ErrorNumber::FileLoad:
      // The same number reads differently by origin: 0x4A000002 is origin 0x0A with number 2 and
      // gives text 6001, caption 6000.
      if (origin == OriginCode::ToneCurve) {
        textId = 6001, captionId = 6000;
      } else if (origin == OriginCode::TabbedSettings) {
        textId = 5006, captionId = 5005;
      } else {
        textId = 15, captionId = 14;
      }
      return true;
    case ErrorNumber::FileSave:
      textId = 13, captionId = 12;
      return true;
    case ErrorNumber::UnsupportedVersion:
      textId = 17, captionId = 16;
      return true;
    case ErrorNumber::Communication:
      textId = 5, captionId = 4;
      return true;
    case ErrorNumber::Internal:
      textId = 3, captionId = 2;
      return true;
    case ErrorNumber::InsufficientMemory:
      textId = 7, captionId = 6;
      return true;
    case ErrorNumber::InvalidInput:
      if (origin != OriginCode::BasicSettingsPage) return false;
      textId = 1108, captionId = 1106;
      return true;
    default:
      return false;
  }
}

ui::LResult ReportError(ui::WindowHandle dialog, EndCode endCode, CameraPort* port) {
  // A dialog that is ending has nothing left to report: its end was decided
  // elsewhere and every dialog above it closes anyway.
  auto* dialogWindow = ui::FromHandleAs<ui::DialogWindow>(dialog);
  // Stays null for a window that is not a CameraDialog; the report then goes ahead.
  auto* reporter = dialogWindow ? dynamic_cast<CameraDialog*>(dialogWindow->GetDialog()) : nullptr;
  if (reporter && reporter->IsEnding()) return 0;
  int textId = 0;
  int captionId = 0;
  if (ErrorMessageIds(endCode, textId, captionId)) {
    MessageBoxDialog box;
    // Run returns only when the box has closed, so the user has seen the message before the dialog
    // is told to end.
    box.Run(textId, captionId, mbstyle::kOk | mbstyle::kIconStop, port);
  }
  const RegisteredMessages& ids = Messages();
  switch (endCode.Class()) {
    case EndClass::PortionEnd:
      return ui::Send(dialog, ids.portionEnd, endCode.Value(), 0);
    case EndClass::CompulsoryEnd:
      return ui::Send(dialog, ids.compulsoryEnd, endCode.Value(), 0);
    // None and Error send nothing, and the dialog stays open.
    default:
      return 0;
  }
}

}  // namespace csu
