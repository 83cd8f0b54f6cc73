// Help file, error messages and their captions.
#include "resources/StringTable.h"

namespace csu {

std::span<const StringEntry> ErrorStrings() {
  static constexpr StringEntry kStrings[] = {
      {1, "CAMSETUI.chm"},
      {2, "Error"},
      {3, "Internal error occurred."},
      {4, "Error"},
      {5, "Communication error occurred."},
      {6, "Error"},
      {7, "Insufficient memory."},
      {12, "Error"},
      {13, "Error saving file."},
      {14, "Error"},
      {15, "Error loading file."},
      {16, "Error"},
      {17, "Unsupported file version."},
      // Reported for the basic page, the white-balance and the tone-curve dialogs.
      {1106, "Error"},
      {1108, "The entered date is invalid."},
      {5005, "Error"},
      {5006, "Error reading WBD file."},
      {6000, "Error"},
      {6001, "Error reading TCD data."},
  };
  return kStrings;
}

}  // namespace csu
