#pragma once

#include <cstdint>
#include <string>

#include "ui/core/Types.h"

namespace csu {

// Opens the help topic contextId of the help file beside the library (its
// name is string 1), owned by window. Nothing happens when the string table
// lacks the name.
void ShowContextHelp(ui::WindowHandle window, uint32_t contextId);

// The help target: the library's folder, the help file's name and the
// window type, "<folder>/<file>>main"; empty when the name is missing.
std::string ContextHelpTarget();

}  // namespace csu
