#pragma once

#include <span>
#include <vector>

#include "ui/dialog/DialogTemplate.h"

namespace csu {

// The dialog templates of the library, by resource id. Each family keeps its
// templates beside its ids and hands them over with RegisterDialogTemplates
// from its Register...Resources function; a list registered before is not
// added again. The templates must outlive the process.
void RegisterDialogTemplates(std::span<const ui::DialogTemplate> family);

// Null when no registered family defines the id.
const ui::DialogTemplate* FindDialogTemplate(int id);

// Every registered template, in registration order (for the layout checks).
std::vector<const ui::DialogTemplate*> RegisteredDialogTemplates();

// Ids that two registered families both define (a test keeps this empty).
std::vector<int> DuplicateTemplateIds();

}  // namespace csu
