// The personal-function dialogs: tab titles, messages and the pieces of the
// combination page's summary.
#include "resources/StringTable.h"

namespace csu {

std::span<const StringEntry> PersonalFunctionStrings() {
  static constexpr StringEntry kStrings[] = {
      // Asked by the white-balance and parameter dialogs before they delete a
      // slot or set that P.Fn-25 selects.
      {3014, "Warning"},
      {3015,
       "The settings to be deleted are set in the personal function.\r\nDeleting will reset these "
       "to the default settings. Do you still wish to delete?"},
      {2903, "Saved in file: %s\r\n"},
      {2904, "Current settings: Applied to camera.\r\n\r\n"},
      {2905, "Current settings: Not applied to camera.\r\n\r\n"},
      // Tab titles.
      {4000, "Exposure Functions 1"},
      {4100, "Exposure Functions 2"},
      {4200, "Exposure Functions 3"},
      {4300, "AF Functions"},
      {4400, "Drive Functions"},
      {4500, "Other Functions 1"},
      {4550, "Other Functions 2"},
      {4600, "Other Functions 3"},
      {4900, "Combination"},
      // Messages.
      {4101, "Error"},
      {4102, "PFn.5 maximum and minimum values are invalid.\r\nRestored previous settings."},
      {4401, "Camera settings dialog"},
      {4402, "Value is out of range.\r\nPlease set a value between 2 and 21."},
      {4403, "Value is out of range.\r\nPlease set a value between 2 and 10."},
      {4501, "Error"},
      {4502, "Cannot change PFn.25 white balance settings to %s"},
      {4503, "Error"},
      {4504, "Cannot change P.Fn.25 parameter settings to %s."},
      {4505, "Camera settings dialog"},
      {4506, "Value is out of range.\r\nPlease set a value between 0 and 3600."},
      // Summary: the names of the disabled modes and the joining pieces.
      {4001, "Program AE"},
      {4002, "Shutter-Priority AE"},
      {4003, "Aperture-Priority AE"},
      {4004, "Depth-of-field AE"},
      {4005, "Bulb Exposure Mode"},
      {4006, "Manual Exposure"},
      {4007, "Evaluative Metering"},
      {4008, "Partial Metering"},
      {4009, "Spot Metering"},
      {4010, "Center-Weighted Average Metering"},
      {4011, "Cannot use %s"},
      {4901, "P.Fn-%02d-%d  "},
      {4902, "  "},
      {4903, ","},
      {4904, " and "},
      {4905, "  "},
      {4906, "  "},
      {4907, "  "},
      {4908, "  "},
  };
  return kStrings;
}

}  // namespace csu
