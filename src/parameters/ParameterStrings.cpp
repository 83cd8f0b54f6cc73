// The value labels of the developing parameters.
#include "resources/StringTable.h"

namespace csu {

std::span<const StringEntry> ParameterStrings() {
  // The texts begin with a blank.
  static constexpr StringEntry kStrings[] = {
      {3003, " Low"}, {3004, " Low"}, {3005, " Normal"}, {3006, " High"}, {3007, " High"},
  };
  return kStrings;
}

}  // namespace csu
