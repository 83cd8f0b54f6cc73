#include "whitebalance/model/WhiteBalanceModelResources.h"

#include "files/SettingsFileResources.h"
#include "resources/StringTable.h"

namespace csu {

// The family's string table, in WhiteBalanceStrings.cpp.
std::span<const StringEntry> WhiteBalanceStrings();

void RegisterWhiteBalanceModelResources() {
  RegisterSettingsFileResources();
  RegisterStrings(WhiteBalanceStrings());
}

}  // namespace csu
