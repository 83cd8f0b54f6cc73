#pragma once

#include <vector>

#include "ui/core/Types.h"

namespace csu::ui {

class Window;

// Where the file dialog's controls go when the user makes its window larger:
// the list and the places grow with it, the folder row, the name field and
// the type list grow sideways, and the buttons and the lower rows keep their
// distance to the right and bottom edges. Windows it does not know (a
// caller's own children) stay where they are.
class FileDialogLayout {
 public:
  // Takes the controls' places as the template put them.
  void Capture(const Window& dialog);
  // Lays the controls out for this client size (at least the template's).
  void Apply(Window& dialog, Size client) const;
  Size BaseSize() const { return base_; }

 private:
  struct Item {
    int id = 0;
    Rect rect;
  };
  Size base_;
  std::vector<Item> items_;
};

}  // namespace csu::ui
