#pragma once

#include <X11/Xlib.h>

namespace csu::ui::x11 {

// The font resolution that the desktop announces in the server's resource
// database (Xft.dpi), as read when the display was opened; 0 when it is not set.
double FontDpi(Display* display);

}  // namespace csu::ui::x11
