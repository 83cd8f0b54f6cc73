#pragma once

#include <cstdint>

#include "ui/core/Types.h"

namespace csu {

// Carry a message from a window to its parent (for a modal dialog: the window
// that opened it) or to its parent's parent (for a page: its main dialog).
// Each delivers nothing and returns 0 when that window is missing; otherwise
// the result of the post (1/0) or of the send.
ui::LResult PostToParent(ui::WindowHandle window, uint32_t message, ui::WParam wParam,
                         ui::LParam lParam);
ui::LResult SendToParent(ui::WindowHandle window, uint32_t message, ui::WParam wParam,
                         ui::LParam lParam);
ui::LResult PostToGrandparent(ui::WindowHandle window, uint32_t message, ui::WParam wParam,
                              ui::LParam lParam);
ui::LResult SendToGrandparent(ui::WindowHandle window, uint32_t message, ui::WParam wParam,
                              ui::LParam lParam);

}  // namespace csu
