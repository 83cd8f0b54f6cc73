// The texts of the parameter-set and tone-curve dialogs, the value labels of
// the developing parameters and the names of the sets.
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
      {3014, "Warning"},
      {3015,
       "The settings to be deleted are set in the personal function.\r\nDeleting will reset "
       "these to the default settings. Do you still wish to delete?"},
      // The names of the three sets.
      {3100, "Set1"},
      {3200, "Set2"},
      {3300, "Set3"},
  };
  return kStrings;
}

}  // namespace csu
