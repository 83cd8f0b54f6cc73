#pragma once

namespace csu {

// Registers the parameter family's strings and those of the shared layers it
// uses; calls after the first add nothing.
void RegisterParameterResources();

}  // namespace csu
