#pragma once

namespace csu {

// Registers the main dialogs' templates and strings and those of the shared
// dialog layer; calls after the first add nothing.
void RegisterMainDialogResources();

}  // namespace csu
