#pragma once

#include <vector>

#include "ui/core/Input.h"

namespace csu::ui {

class TabControl;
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
// The focus can no longer stay where it is (disabled or hidden): to the next
// tab stop after it in tree order that can take it, else to root.
void MoveFocusOn(Window& root, Window& focus);
// Ctrl+Tab / Ctrl+Shift+Tab: the next or previous tab of `tabs`, as a click
// on it would choose it (the focus leaves its window first, whose check may
// keep it there; the owner may veto). The focus then goes into the new page's
// first tab stop, or stays on the tab control when it was there.
void ChangeTabByKeyboard(Window& root, TabControl& tabs, Window& focus, bool backwards);

}  // namespace csu::ui
