// The value labels of the developing parameters, the names of the sets, the
// questions and messages of the set dialogs, the tone-curve dialog's question
// and the developing dialog's help texts.
#include "resources/StringTable.h"

namespace csu {

std::span<const StringEntry> ParameterStrings() {
  static constexpr StringEntry kStrings[] = {
      // The tone-curve dialog's question on closing after a file was opened.
      {10, "Confirm"},
      {11, "Contents were modified. OK to exit?"},
      {3000,
       "The parameter set is not on the camera.\r\nClick the [Add Set] button to add a set\r\nthen "
       "specify the parameters."},
      {3001, "User-defined tone curve not registered."},
      {3002, "Warning"},
      // The level texts begin with a blank.
      {3003, " Low"},
      {3004, " Low"},
      {3005, " Normal"},
      {3006, " High"},
      {3007, " High"},
      {3008, "Set Deletion Confirmation"},
      {3009, "This will delete from camera %s.\r\nOK to proceed?"},
      {3010, "Error"},
      {3011, "Error setting parameter sets"},
      {3012, "Confirmation"},
      {3013,
       "A parameter set has not been set on the camera.\r\nDo you still wish to exit parameter "
       "setting?"},
      // The names of the three sets.
      {3100, "Set1"},
      {3200, "Set2"},
      {3300, "Set3"},
      // What the developing dialog's help field says about the control under the mouse.
      {10000,
       "This dialog can be used to set the parameter settings for the camera's creative "
       "zone.\r\nParameter sets labeled Set1-Set3 can be applied to camera."},
      {10001, "Switches between parameter sets."},
      {10002, "Adjust the contrast."},
      {10003, "Adjusts the sharpness."},
      {10004, "Adjust the color saturation."},
      {10005, "Loads parameter set file to current set."},
      {10006, "Saves the selected parameter set to the computer."},
      {10007, "Uploads the current parameter set to the camera."},
      {10008, "Close the dialog."},
      {10009, "Add new parameter set to the camera."},
      {10010, "Delete current tab's set ( also from camera if applied )."},
  };
  return kStrings;
}

}  // namespace csu
