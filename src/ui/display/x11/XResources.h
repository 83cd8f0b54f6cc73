#pragma once

#include <string_view>

#include "ui/display/x11/XConnection.h"

namespace csu::ui::x11 {

// The font resolution that the desktop announces in the server's resource
// database (Xft.dpi on the root window), as read when the display was
// opened; 0 when it is not set.
double FontDpi(XConnection& connection);
// The same, from the database's text ("name: value" lines).
double FontDpiFromResources(std::string_view resources);

}  // namespace csu::ui::x11
