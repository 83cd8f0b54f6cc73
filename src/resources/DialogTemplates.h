#pragma once

#include <span>

#include "ui/dialog/DialogTemplate.h"

namespace csu {

// The dialog templates of the library, by resource id; null when unknown.
// Each dialog family defines its templates in
// src/resources/templates/<Family>Templates.cpp as
//   std::span<const ui::DialogTemplate> <Family>Templates();
// in namespace csu. The build finds the files itself; a new family only adds
// its file.
const ui::DialogTemplate* FindDialogTemplate(int id);

// Ids defined by more than one family (a test keeps this empty).
std::vector<int> DuplicateTemplateIds();

}  // namespace csu
