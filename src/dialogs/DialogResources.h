#pragma once

namespace csu {

// Registers what the shared dialog layer shows: the message box's template
// and the help-file name, error messages and their captions. Every family's
// registration calls it first; calls after the first add nothing.
void RegisterDialogResources();

}  // namespace csu
