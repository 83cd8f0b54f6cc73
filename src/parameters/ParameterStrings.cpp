// Shared by the settings files and the developing-parameter values.
#include "resources/StringTable.h"

namespace csu {

std::span<const StringEntry> SettingsFileStrings() {
  static constexpr StringEntry kStrings[] = {
      // The name a save dialog proposes for a new settings file.
      {18, "Untitled"},
      // Value labels of the developing parameters; the texts begin with a blank.
      {3003, " Low"},
      {3004, " Low"},
      {3005, " Normal"},
      {3006, " High"},
      {3007, " High"},
  };
  return kStrings;
}

}  // namespace csu
