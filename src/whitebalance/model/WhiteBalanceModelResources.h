#pragma once

namespace csu {

// Registers the strings of the white-balance model (and of the settings files it
// shares); calls after the first add nothing. The dialogs' registration
// calls it too.
void RegisterWhiteBalanceModelResources();

}  // namespace csu
