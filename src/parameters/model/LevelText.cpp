/*
 * Picks the string-table text for a level; levels outside -2 to +2 share the text of level 0.
 */
#include "parameters/model/LevelText.h"

#include "resources/ResourceStrings.h"

namespace csu {

uint32_t LevelTextId(int level) {
  switch (level) {
    case -2:
      return 3003;
    case -1:
      return 3004;
    case 1:
      return 3007;
    case 2:
      return 3006;
    default:
      return 3005;
  }
}

std::string LevelText(int level) {
  return LoadResourceString(static_cast<int>(LevelTextId(level)));
}

}  // namespace csu
