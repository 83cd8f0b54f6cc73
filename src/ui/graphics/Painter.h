#pragma once

#include <cstddef>
#include <string_view>

#include "ui/core/Types.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Color.h"

namespace csu::ui {

class Font;

// How DrawText places text in its rectangle.
enum class TextHAlign { Left, Center, Right };

struct TextLayoutOptions {
  TextHAlign align = TextHAlign::Left;
  bool verticalCenter = false;
  // Several lines: "\r\n" breaks and word wrapping at the rectangle's width.
  // Otherwise the text is one line and line breaks are ignored.
  bool multiLine = false;
};

// Paints into a bitmap with the few primitives the dialogs need. Coordinates
// are pixels relative to the current origin; everything is clipped to the
// current clip rectangle (never beyond the bitmap). Pens are solid and one
// pixel wide. Rectangles and ellipse boxes leave out their right and bottom edges.
//
// The painter remembers one rectangle it knows to hold a single colour (what
// it filled last, less what it drew over since), so that filling a part of it
// with that colour again (a page's face on the dialog's face) costs nothing.
// Code that writes into the target other than through this painter must use
// Target(), which forgets it.
class Painter {
 public:
  // The origin and clip rectangle, saved and restored around a child's painting.
  struct State {
    Point origin;
    Rect clip;  // in bitmap coordinates
  };

  explicit Painter(Bitmap& target, int scale = 1);

  Bitmap& Target() {
    uniform_ = {};
    return target_;
  }
  int Scale() const { return scale_; }

  State Save() const { return {origin_, clip_}; }
  void Restore(const State& state) { origin_ = state.origin, clip_ = state.clip; }
  // Moves the origin by (dx, dy).
  void Translate(int dx, int dy) { origin_.x += dx, origin_.y += dy; }
  // Narrows the clip rectangle to r (relative to the origin).
  void ClipTo(const Rect& r);
  // The clip rectangle relative to the origin.
  Rect ClipRect() const { return clip_.Translated(-origin_.x, -origin_.y); }

  void SetPen(Color c) { pen_ = c; }
  void SetBrush(Color c) { brush_ = c; }

  void SetPixel(int x, int y, Color c);
  // Fills r with c (no blending).
  void Fill(const Rect& r, Color c);
  void FillAll(Color c);
  // A one-pixel border just inside r.
  void FrameRect(const Rect& r, Color c);
  // A line with the pen from (x0, y0) towards (x1, y1), leaving out the last pixel.
  void Line(int x0, int y0, int x1, int y1);
  // Horizontal and vertical runs with a given colour; right and bottom exclusive.
  void HLine(int x0, int x1, int y, Color c) { Fill({x0, y, x1 - x0, 1}, c); }
  void VLine(int x, int y0, int y1, Color c) { Fill({x, y0, 1, y1 - y0}, c); }
  // An ellipse filled with the brush and outlined with the pen, inscribed in
  // the box from (left, top) to (right, bottom), right and bottom exclusive.
  void Ellipse(int left, int top, int right, int bottom);
  // Draws an image with its alpha at (x, y); scale 2 doubles every pixel.
  void DrawImage(const Bitmap& image, int x, int y, int imageScale = 1);
  // Text in the font at the painter's scale, laid out in r and clipped to it.
  void DrawText(const Font& font, const Rect& r, std::string_view text, Color c,
                const TextLayoutOptions& options = {});
  // One line of text with its top-left corner at (x, y), clipped to the clip rectangle.
  void DrawTextLine(const Font& font, int x, int y, std::string_view text, Color c);
  // A dotted rectangle (every other pixel), the keyboard-focus mark.
  void DottedFrame(const Rect& r, Color c);

 private:
  void Plot(int x, int y, Color c) {
    x += origin_.x, y += origin_.y;
    if (clip_.Contains({x, y})) target_.Set(x, y, c);
  }
  // Fills with rows at least this wide copy their first row into the others.
  static constexpr std::size_t kCopiedRowWidth = 64;
  // Something was drawn inside area (bitmap coordinates): the single-colour
  // rectangle keeps only its largest part outside it.
  void Touch(const Rect& area);
  // The bitmap rectangle of an area given relative to the origin, inside the clip.
  Rect OnTarget(const Rect& r) const {
    return clip_.Intersection(r.Translated(origin_.x, origin_.y));
  }

  Bitmap& target_;
  int scale_;
  Point origin_;
  Rect clip_;
  Rect uniform_;  // in bitmap coordinates; empty: none known
  Color uniformColor_;
  Color pen_ = colors::Black;
  Color brush_ = colors::Black;
};

}  // namespace csu::ui
