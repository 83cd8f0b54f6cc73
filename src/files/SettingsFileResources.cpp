#include "files/SettingsFileResources.h"

#include "resources/StringTable.h"

namespace csu {

// The family's tables, defined beside its ids in SettingsFileStrings.cpp.
std::span<const StringEntry> SettingsFileStrings();

void RegisterSettingsFileResources() {
  RegisterStrings(SettingsFileStrings());
}

}  // namespace csu
