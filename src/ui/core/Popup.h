#pragma once

#include "ui/core/Types.h"

namespace csu::ui {

class Window;

// A popup: a borderless window that a control shows for a while beside its
// top-level window, over it and past its edges where it needs the room (an
// open drop-down list). The control says where (Window::PopupArea, in its own
// client coordinates) and the renderer paints it (render::PaintPopup); the
// presenter shows it above the top-level window, and its input arrives as
// input of that window, in that window's client coordinates. The painting
// pass also paints the popup into its top-level window as far as it lies
// inside, so a display without popups of its own still shows that part.
// At most one popup is open at a time. UI thread only.
void OpenPopup(Window& source);
// Closes the popup when source has it open; its destruction closes it too.
void ClosePopup(const Window& source);
// The control whose popup is open, or null.
Window* OpenPopupSource();
// The open popup's area in topLevel's client coordinates; empty when no popup
// of topLevel is open or its control is not shown.
Rect OpenPopupArea(const Window& topLevel);
// The window system closed the popup (a click outside every window of ours,
// the keyboard gone to another program): its control gets
// msg::PopupDismissed and closes it. Presenters pass this on as
// InputKind::DismissPopup, in order with the other input.
void DismissPopup();

}  // namespace csu::ui
