#pragma once

namespace csu {

// Registers the strings of the settings-file helpers; calls after the first
// add nothing. Each family that saves settings files calls it from its own
// registration.
void RegisterSettingsFileResources();

}  // namespace csu
