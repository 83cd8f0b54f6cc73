#pragma once

#include <vector>

#include "ui/core/Input.h"

namespace csu::ui {

class Window;

// Tab stops of a dialog's tree in order (pages and other children included),
// visible and enabled only.
std::vector<Window*> TabStops(Window& root);
// Gives the focus to the first tab stop (in a radio group: the checked button).
void FocusFirstTabStop(Window& root);
// Tab / Shift+Tab from the focus.
void MoveToNextTabStop(Window& root, Window& focus, bool backwards);
// Arrow keys: the previous or next control of the focus's group.
void MoveWithinGroup(Window& focus, bool backwards);

}  // namespace csu::ui
