#pragma once

namespace csu {

// Registers the strings of the personal-function model (and of the settings files it
// shares); calls after the first add nothing. The dialogs' registration
// calls it too.
void RegisterPersonalFunctionModelResources();

}  // namespace csu
