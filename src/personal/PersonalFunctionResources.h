#pragma once

namespace csu {

// Registers the personal-function family's strings and those of the shared
// layers it uses; calls after the first add nothing.
void RegisterPersonalFunctionResources();

}  // namespace csu
