#pragma once

#include <span>

#include "resources/StringTable.h"
#include "ui/dialog/DialogTemplate.h"

namespace csu {

// Registers the main dialogs' templates and strings and those of the shared
// dialog layer; calls after the first add nothing.
void RegisterMainDialogResources();

std::span<const ui::DialogTemplate> MainDialogTemplates();
std::span<const StringEntry> MainDialogStrings();

}  // namespace csu
