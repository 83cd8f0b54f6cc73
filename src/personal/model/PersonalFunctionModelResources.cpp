#include "personal/model/PersonalFunctionModelResources.h"

#include "files/SettingsFileResources.h"
#include "resources/StringTable.h"

namespace csu {

// The family's string table, in PersonalFunctionStrings.cpp.
std::span<const StringEntry> PersonalFunctionStrings();

void RegisterPersonalFunctionModelResources() {
  RegisterSettingsFileResources();
  RegisterStrings(PersonalFunctionStrings());
}

}  // namespace csu
