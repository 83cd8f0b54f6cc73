#pragma once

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

// The open list of a dropped drop-down list, in its top-level window's client
// coordinates; empty when the list is closed. It may reach past the bottom of
// the window: a presenter shows it in a window of its own.
Rect DropListRect(const ComboBox& combo);
// Paints the open list into target, resized to DropListRect's size.
void PaintDropList(const ComboBox& combo, Bitmap& target);

}  // namespace render
}  // namespace csu::ui
