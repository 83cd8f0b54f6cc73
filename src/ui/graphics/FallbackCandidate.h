#pragma once

#include <functional>
#include <string>

namespace csu::ui {

// A font that may draw the characters the dialog font lacks.
struct FallbackCandidate {
  std::string file;
  int index = 0;  // the face in a collection
  // Whether it has a character, from the charset fontconfig keeps for it;
  // empty when fontconfig gave none: the font's own character map decides
  // once it is open.
  std::function<bool(char32_t)> has;
};

}  // namespace csu::ui
