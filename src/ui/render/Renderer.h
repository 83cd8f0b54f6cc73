#pragma once

#include "ui/core/Damage.h"
#include "ui/core/Types.h"
#include "ui/graphics/Bitmap.h"

namespace csu::ui {

class Window;
class ComboBox;
class Font;

namespace render {

// Paints a top-level window and every visible child into frame, which is
// resized to the window's client size. Controls are painted in creation order
// (later ones over earlier ones); an open drop-down list is painted last, over
// everything, as far as it lies inside the frame. The scale is the display's.
void PaintTopLevel(Window& topLevel, Bitmap& frame);
void PaintTopLevel(Window& topLevel, Bitmap& frame, int scale, const Font& font);

// What a presenter keeps beside each top-level window's frame: what the frame
// shows of the things that change the look of controls which did not change
// themselves (the focus, the push button with the default look, an open
// drop-down list), and whether it holds a whole picture yet.
struct FrameMemory {
  bool complete = false;
  int scale = 0;
  WindowHandle focus = 0;
  WindowHandle defaultButton = 0;
  Rect dropList;
};

// Paints only the damaged parts of a frame kept from earlier passes, clipped
// to them, so that the frame ends up equal to a whole repaint. Adds to damage
// what else changed since the last pass (the focus, the default look, the
// open list; the open list also whenever its drop-down list is damaged). A
// frame that is new, of another size or scale is painted whole, and damage
// then is the whole window. The scale is the display's.
void PaintTopLevel(Window& topLevel, Bitmap& frame, DamageRegion& damage, FrameMemory& memory);

// The open list of a dropped drop-down list, in its top-level window's client
// coordinates; empty when the list is closed. It may reach past the bottom of
// the window: a presenter shows it as a popup (ui/core/Popup.h).
Rect DropListRect(const ComboBox& combo);

// Paints the open popup of source (OpenPopupSource) into target, resized to
// the popup's size; a presenter that shows popups calls it in the painting
// pass of the popup's top-level window. Nothing when source shows none.
void PaintPopup(const Window& source, Bitmap& target);

}  // namespace render
}  // namespace csu::ui
