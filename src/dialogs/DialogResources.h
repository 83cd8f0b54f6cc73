#pragma once

#include <span>

#include "resources/StringTable.h"
#include "ui/dialog/DialogTemplate.h"

namespace csu {

// Registers what the shared dialog layer shows: the message box's template
// and the help-file name, error messages and their captions. Every family's
// registration calls it first; calls after the first add nothing.
void RegisterDialogResources();

std::span<const ui::DialogTemplate> MessageBoxTemplates();
std::span<const StringEntry> ErrorStrings();

}  // namespace csu
