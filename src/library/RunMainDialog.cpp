/*
 * Picks one of two dialog classes by the tabbed flag of the kind's profile and runs it as a local
 * object.
 */
#include "library/RunMainDialog.h"

#include "maindialogs/ModelProfile.h"
#include "maindialogs/SinglePageSettingsDialog.h"
#include "maindialogs/TabbedSettingsDialog.h"

namespace csu {

int RunMainDialog(CameraPort& port, ModelKind kind) {
  if (ProfileOf(kind).tabbed) {
    TabbedSettingsDialog dialog;
    return static_cast<int>(dialog.Run(port, kind));
  }
  SinglePageSettingsDialog dialog;
  return static_cast<int>(dialog.Run(port, kind));
}

}  // namespace csu
