#include "files/SettingsFileResources.h"

namespace csu {

void RegisterSettingsFileResources() {
  RegisterStrings(SettingsFileStrings());
}

}  // namespace csu
