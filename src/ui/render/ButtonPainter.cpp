/*
 * Paints push buttons, group boxes, check boxes and radio buttons from one entry point, which
 * gathers the momentary state from the control and the paint context and then picks one of three
 * painters. Each of them works from the client rectangle inwards: background, edge, content, and
 * the focus mark last where it has one. Lengths are multiples of the scale s. Check boxes prefer
 * pictures that are built once per picture size and kept, and fall back to a box made of plain
 * fills.
 */
#include <algorithm>
#include <mutex>
#include <string>

#include "ui/controls/Button.h"
#include "ui/graphics/EmbeddedPicture.h"
#include "ui/graphics/Font.h"
#include "ui/render/ControlPainters.h"

namespace csu {
// Generated from the pictures folder.
ui::EmbeddedPicture EmbeddedRenderPicture(std::string_view fileName);
}  // namespace csu

namespace csu::ui::render {

namespace {

// The three check-box pictures of one scale, made when that scale is first
// painted. Disabled boxes are the same pictures with the well in the face
// colour and a grey mark.
struct CheckPictures {
  // The index is the numeric value of CheckState, so the order of the file names in Pictures must
  // follow that enum.
  Bitmap images[3];  // [state], over the compiled-in pixels
  Bitmap disabled[3];
};

// large is an index and must be 0 or 1. Each size has its own once_flag, so two threads painting
// at once build a set a single time, and the returned reference stays valid because the arrays are
// static. The system colours are read during that one build, so the disabled set keeps the values
// they had then.
const CheckPictures& Pictures(int large) {
  static std::once_flag made[2];
  static CheckPictures pictures[2];
  std::call_once(made[large], [large] {
    const char* names[3] = {"check-unchecked", "check-checked", "check-indeterminate"};
    for (int state = 0; state < 3; ++state) {
      const std::string file = std::string(names[state]) + (large ? "@2x.png" : ".png");
      Bitmap image = EmbeddedRenderPicture(file).View();
      // Both entries of this state stay empty bitmaps, which is what DrawCheckBox tests before it
      // draws.
      if (image.IsEmpty()) continue;  // painted without the picture: the box is drawn by hand below
      Bitmap grey = image;
      // Only exact white and exact black are swapped; pixels of other colours, such as the edge
      // shades, stay as they are.
      for (Color& c : grey.Pixels()) {
        if (c == colors::White)
          c = Sys(SystemColor::Face);
        else if (c == colors::Black)
          c = Sys(SystemColor::Shadow);
      }
      pictures[large].images[state] = std::move(image);
      pictures[large].disabled[state] = std::move(grey);
    }
  });
  return pictures[large];
}

// Takes the picture when there is one and otherwise builds the box from an edge and fills. In that
// second form Checked and Indeterminate look alike, since both get the same shadow-coloured
// square.
void DrawCheckBox(Painter& p, const Rect& box, CheckState check, bool disabled, int s) {
  const int state = static_cast<int>(check);
  const int large = s >= 2 ? 1 : 0;
  const CheckPictures& pictures = Pictures(large);
  const Bitmap& image = disabled ? pictures.disabled[state] : pictures.images[state];
  if (!image.IsEmpty()) {
    // The large pictures already hold two pixels per unit, so they are enlarged by half the scale:
    // s = 2 draws them 1:1 and s = 4 doubles them. At s = 1 the small ones are drawn 1:1.
    p.DrawImage(image, box.x, box.y, s >= 2 ? s / 2 : 1);
    return;
  }
  const Rect well = DrawEdge(p, box, Edge::Sunken, s);
  p.Fill(well, Sys(disabled ? SystemColor::Face : SystemColor::Window));
  if (check != CheckState::Unchecked) p.Fill(Inset(well, 2 * s), Sys(SystemColor::Shadow));
}

// Each ellipse covers the middle of the one before, so only a thin ring of each colour remains and
// the order of the calls matters. For a 12-pixel box at s = 1 the corners run 0 to 12, 1 to 12, 1
// to 11, 2 to 10, and 4 to 8 for the dot.
void DrawRadio(Painter& p, const Rect& box, bool checked, bool disabled, int s) {
  // A sunken circle: the shadow half of the ring first, then the light half over it.
  p.SetPen(Sys(SystemColor::Shadow));
  p.SetBrush(Sys(SystemColor::Shadow));
  p.Ellipse(box.x, box.y, box.Right(), box.Bottom());
  p.SetPen(Sys(SystemColor::Highlight3d));
  p.SetBrush(Sys(SystemColor::Highlight3d));
  p.Ellipse(box.x + s, box.y + s, box.Right(), box.Bottom());
  p.SetPen(Sys(SystemColor::DarkShadow));
  p.SetBrush(Sys(SystemColor::DarkShadow));
  p.Ellipse(box.x + s, box.y + s, box.Right() - s, box.Bottom() - s);
  const Color well = Sys(disabled ? SystemColor::Face : SystemColor::Window);
  p.SetPen(well);
  p.SetBrush(well);
  p.Ellipse(box.x + 2 * s, box.y + 2 * s, box.Right() - 2 * s, box.Bottom() - 2 * s);
  if (checked) {
    const Color dot = Sys(disabled ? SystemColor::GrayText : SystemColor::WindowText);
    p.SetPen(dot);
    p.SetBrush(dot);
    p.Ellipse(box.x + 4 * s, box.y + 4 * s, box.Right() - 4 * s, box.Bottom() - 4 * s);
  }
}

// The default frame takes s pixels from each side before the edge is drawn, so a default button
// has a slightly smaller face. At s = 1 a 75x23 default button leaves 73x21 for the edge and 69x17
// inside it.
void PaintPushButton(const Button& c, Painter& p, const PaintContext& ctx,
                     const ControlState& state) {
  const int s = ctx.scale;
  Rect r = c.ClientRect();
  p.Fill(r, Sys(SystemColor::Face));
  if (state.isDefault) {
    DrawFrame(p, r, Sys(SystemColor::WindowText), s);
    r = Inset(r, s);
  }
  const Rect inside = DrawEdge(p, r, state.pressed ? Edge::Pressed : Edge::Raised, s);
  // A pressed button moves its content and focus mark right and down by one scaled pixel, which
  // makes it look pushed in.
  const int shift = state.pressed ? s : 0;
  const Rect content = inside.Translated(shift, shift);
  if (c.HasStyle(style::ButtonIcon) && c.Image()) {
    // Centred, and kept inside the raised edge even when the icon is as wide as the button.
    const Bitmap& image = *c.Image();
    const int k = ImageFactor(image, content.Extent(), s);
    const Painter::State saved = p.Save();
    // The clip is the unshifted inside rectangle, so a picture moved by the pressed shift still
    // cannot cover the edge.
    p.ClipTo(inside);
    p.DrawImage(image, content.x + (content.width - image.Width() * k) / 2,
                content.y + (content.height - image.Height() * k) / 2, k);
    p.Restore(saved);
  } else {
    TextLayoutOptions layout{.align = TextHAlign::Center,
                             .verticalCenter = true,
                             .multiLine = c.HasStyle(style::ButtonMultiLine)};
    DrawControlText(p, ctx, content, c.Text(), layout, state.disabled,
                    Sys(SystemColor::WindowText));
  }
  if (state.focused) DrawFocus(p, Inset(inside, 2 * s).Translated(shift, shift));
}

// Only the caption strip is filled, never the interior, so whatever was painted there before the
// box stays visible.
void PaintGroupBox(const Button& c, Painter& p, const PaintContext& ctx,
                   const ControlState& state) {
  const int s = ctx.scale;
  const Rect r = c.ClientRect();
  const int lineHeight = ctx.font.LineHeight(s);
  // The top line of the frame runs through the middle of the caption's height.
  const int top = lineHeight / 2;
  DrawEdge(p, {r.x, r.y + top, r.width, r.height - top}, Edge::Etched, s);
  if (c.Text().empty()) return;
  const int textWidth = ctx.font.TextWidth(c.Text(), s);
  // The strip is 2 * s wider than the text on both sides, which makes the gap in the frame. Its
  // limit keeps the right corner visible: in a box 100 wide at s = 1 it is at most 91 wide and
  // ends at 99.
  const Rect label{8 * s, 0, std::min(textWidth + 4 * s, r.width - 9 * s), lineHeight};
  p.Fill(label, Sys(SystemColor::Face));
  DrawControlText(p, ctx, label.Translated(2 * s, 0), c.Text(), {}, state.disabled,
                  Sys(SystemColor::WindowText));
}

// The mark sits at the left, centred in height, and the text starts 4 * s after it. A check box
// 100 wide at s = 1 has its text at 17 with 83 pixels of room.
void PaintCheckOrRadio(const Button& c, Painter& p, const PaintContext& ctx,
                       const ControlState& state) {
  const int s = ctx.scale;
  const Rect r = c.ClientRect();
  // The face behind the box and text hides a group box's edge that the
  // control is laid on (a check box that titles its group).
  p.Fill(r, Sys(SystemColor::Face));
  const int side = (c.IsRadio() ? 12 : 13) * s;
  const Rect box{0, (r.height - side) / 2, side, side};
  if (c.IsRadio()) {
    DrawRadio(p, box, c.IsChecked(), state.disabled, s);
  } else {
    DrawCheckBox(p, box, c.Check(), state.disabled, s);
  }
  const int textX = side + 4 * s;
  const bool multiLine = c.HasStyle(style::ButtonMultiLine);
  const Rect textArea{textX, 0, std::max(0, r.width - textX), r.height};
  DrawControlText(p, ctx, textArea, c.Text(), {.verticalCenter = true, .multiLine = multiLine},
                  state.disabled, Sys(SystemColor::WindowText));
  // The mark frames the text, not the box, so a control without text shows none. It is one line
  // high even for multi-line text, and its width stops at the text area plus a margin of s on each
  // side.
  if (state.focused && !c.Text().empty()) {
    const int w = std::min(ctx.font.TextWidth(c.Text(), s), textArea.width) + 2 * s;
    const int h = std::min(ctx.font.LineHeight(s), r.height);
    DrawFocus(p, {textX - s, (r.height - h) / 2, w, h});
  }
}

}  // namespace

void PaintButton(const Button& c, Painter& p, const PaintContext& ctx) {
  ControlState state;
  state.disabled = LooksDisabled(c);
  state.focused = ctx.focus == &c;
  state.pressed = c.IsPressed();
  state.isDefault = ctx.defaultButton == &c;
  // Group boxes are sorted out first; whatever is neither a group box nor a push button is painted
  // as a check box or radio button.
  if (c.Kind() == ButtonKind::GroupBox) {
    PaintGroupBox(c, p, ctx, state);
  } else if (c.IsPushButton()) {
    PaintPushButton(c, p, ctx, state);
  } else {
    PaintCheckOrRadio(c, p, ctx, state);
  }
}

}  // namespace csu::ui::render
