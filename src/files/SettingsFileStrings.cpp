// The name a save dialog proposes for a new settings file.
#include "files/SettingsFileIo.h"
#include "resources/StringTable.h"

namespace csu {

std::span<const StringEntry> SettingsFileStrings() {
  static constexpr StringEntry kStrings[] = {
      {kUntitledStringId, "Untitled"},
  };
  return kStrings;
}

}  // namespace csu
