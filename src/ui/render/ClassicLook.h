#pragma once

#include "ui/core/Types.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Painter.h"

namespace csu::ui {

class Font;
class Window;
class Button;

namespace render {

// What a control looks like at this moment.
struct ControlState {
  bool pressed = false;
  bool focused = false;
  bool disabled = false;
  bool isDefault = false;
};

// A control looks disabled only when it is disabled itself: a window disabled
// around it (the owner of a modal dialog) refuses input but keeps its look.
bool LooksDisabled(const Window& control);

// Everything a control painter needs besides the control itself.
struct PaintContext {
  const Font& font;
  int scale = 1;
  const Window* focus = nullptr;          // the focused window, when it is in this top-level
  const Button* defaultButton = nullptr;  // the push button that shows the default look
};

inline Color Sys(SystemColor c) {
  return SystemColorValue(c);
}
Color FromRgb(uint32_t rgb);

// The classic three-dimensional edges, each `scale` pixels thick per line.
enum class Edge {
  Raised,      // buttons: light outer top-left, dark outer bottom-right
  Sunken,      // edits, lists: the client edge
  Pressed,     // a pushed button: dark frame, flat inside
  RaisedThin,  // one line: tabs, thumbs, the tab control's body
  SunkenThin,  // one line: sunken statics, the trackbar channel
  Etched,      // group boxes, etched lines and frames
};
// Draws the edge inside r; returns the rectangle inside it.
Rect DrawEdge(Painter& p, const Rect& r, Edge edge, int scale);
Rect Inset(const Rect& r, int by);
// A plain frame `scale` pixels thick just inside r.
void DrawFrame(Painter& p, const Rect& r, Color c, int scale);

// A small filled triangle pointing up, down, left or right, centred in r.
enum class Arrow { Up, Down, Left, Right };
void DrawArrow(Painter& p, const Rect& r, Arrow direction, Color c, int scale);

// Text as controls show it; disabled text is embossed (light copy below right).
void DrawControlText(Painter& p, const PaintContext& ctx, const Rect& r, std::string_view text,
                     const TextLayoutOptions& layout, bool disabled, Color normal);

// The whole-pixel factor an image is drawn with in a control of this size:
// the scale when the enlarged image still fits (a bitmap made at scale 1, such
// as a plot), else 1 (an icon already drawn for the scale).
int ImageFactor(const Bitmap& image, const Size& room, int scale);

// The keyboard-focus mark: a dotted rectangle.
void DrawFocus(Painter& p, const Rect& r);

}  // namespace render
}  // namespace csu::ui
