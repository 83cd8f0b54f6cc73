#pragma once

namespace csu {

// Registers the white-balance family's template and strings and those of the
// shared layers it uses; calls after the first add nothing.
void RegisterWhiteBalanceResources();

}  // namespace csu
