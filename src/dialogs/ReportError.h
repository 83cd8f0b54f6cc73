#pragma once

#include <cstdint>

#include "dialogs/EndCode.h"
#include "ui/core/Types.h"

namespace csu {

class CameraPort;

// Shows the message that belongs to endCode (stop icon, OK) and then, by its
// EndClass, sends a portion end (2) or a compulsory end (3) with wParam
// endCode to dialog, whose window procedure ends it. Returns the answer of
// that message, else 0. Error numbers without a message show nothing, and so
// does a report for a dialog that is ending (CameraDialog::IsEnding).
ui::LResult ReportError(ui::WindowHandle dialog, EndCode endCode, CameraPort* port);

// The string ids of the text and caption shown for endCode; false when
// nothing is shown.
bool ErrorMessageIds(EndCode endCode, int& textId, int& captionId);

}  // namespace csu
