#include "parameters/model/ParameterModelResources.h"

#include "files/SettingsFileResources.h"
#include "resources/StringTable.h"

namespace csu {

// The family's string table, in ParameterStrings.cpp.
std::span<const StringEntry> ParameterStrings();

void RegisterParameterModelResources() {
  RegisterSettingsFileResources();
  RegisterStrings(ParameterStrings());
}

}  // namespace csu
