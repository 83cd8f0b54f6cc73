#pragma once

#include <functional>

namespace csu::ui {

// Called once, on the UI thread, when the connection to the X server breaks
// while dialogs are shown. The application ends its dialogs from here (by
// posting its end message to the innermost dialog); without a handler every
// running loop is ended. Null removes the handler.
void SetDisplayLostHandler(std::function<void()> handler);

}  // namespace csu::ui
