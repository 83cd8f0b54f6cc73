#pragma once

#include <vector>

#include "ui/dialog/DialogTemplate.h"

namespace csu::ui {

enum class FileDialogMode;

// The file dialog's window: "Open" or "Save As", in dialog units.
DialogTemplate FileDialogTemplate(FileDialogMode mode);
// Its message boxes: a question (Yes, No) and a notice (OK).
DialogTemplate FileQuestionTemplate();
DialogTemplate FileNoticeTemplate();
// The name of a new folder ("Create New Folder").
DialogTemplate NewFolderTemplate();

// Every template above, for checks of their layout.
std::vector<DialogTemplate> FileDialogTemplates();

}  // namespace csu::ui
