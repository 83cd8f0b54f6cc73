// The value labels of the developing parameters and the names of the sets.
#include "resources/StringTable.h"

namespace csu {

std::span<const StringEntry> ParameterStrings() {
  // The texts begin with a blank.
  static constexpr StringEntry kStrings[] = {
      {3003, " Low"},
      {3004, " Low"},
      {3005, " Normal"},
      {3006, " High"},
      {3007, " High"},
      // The names of the three sets.
      {3100, "Set1"},
      {3200, "Set2"},
      {3300, "Set3"},
  };
  return kStrings;
}

}  // namespace csu
