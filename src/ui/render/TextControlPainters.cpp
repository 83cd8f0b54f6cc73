/*
 * Paints static controls and edits, letting colours set by the parent win over the system ones.
 * PaintStatic finishes pictures, lines and frames inside its switch, and only text goes on to the
 * layout below it. PaintEdit draws the edge, background and scroll bars first, then splits the
 * text with EditLines and paints the lines from the first visible one down to the bottom of the
 * text area, each with its selection or caret. Selection, caret and line positions are all byte
 * offsets into the edit's whole text.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/core/Message.h"
#include "ui/graphics/Font.h"
#include "ui/render/ControlPainters.h"

namespace csu::ui::render {

// Touches only the edge and leaves the inside as it is, so the renderer can call it again after
// the frame's children to restore the edge over them.
void PaintStaticFrame(const Static& c, Painter& p, int scale) {
  DrawEdge(p, c.ClientRect(), c.IsSunken() ? Edge::SunkenThin : Edge::Etched, scale);
}

void PaintStatic(const Static& c, Painter& p, const PaintContext& ctx,
                 const ControlColors& colors) {
  const int s = ctx.scale;
  const Rect r = c.ClientRect();
  // Without a colour from the parent, whatever was painted beneath shows through.
  if (colors.backgroundSet) p.Fill(r, FromRgb(colors.background));
  switch (c.Kind()) {
    case StaticKind::Icon:
    case StaticKind::Bitmap:
      if (c.Image()) p.DrawImage(*c.Image(), 0, 0, ImageFactor(*c.Image(), r.Extent(), s));
      return;
    case StaticKind::EtchedLine:
      // The longer side gives the direction, and a square counts as horizontal. The shadow line
      // and the light line beside it make 2 * s pixels together.
      if (r.width >= r.height) {
        p.Fill({0, 0, r.width, s}, Sys(SystemColor::Shadow));
        p.Fill({0, s, r.width, s}, Sys(SystemColor::Highlight3d));
      } else {
        p.Fill({0, 0, s, r.height}, Sys(SystemColor::Shadow));
        p.Fill({s, 0, s, r.height}, Sys(SystemColor::Highlight3d));
      }
      return;
    case StaticKind::Frame:
      PaintStaticFrame(c, p, s);
      return;
    case StaticKind::Text:
      break;
  }
  TextLayoutOptions layout;
  switch (c.Alignment()) {
    case TextAlign::Left:
      layout.align = TextHAlign::Left;
      break;
    case TextAlign::Center:
      layout.align = TextHAlign::Center;
      break;
    case TextAlign::Right:
      layout.align = TextHAlign::Right;
      break;
  }
  layout.multiLine = c.WrapsText();
  const Color text = colors.textSet ? FromRgb(colors.text) : Sys(SystemColor::WindowText);
  // A sunken text sits in a thin sunken edge.
  const Rect area = c.IsSunken() ? DrawEdge(p, r, Edge::SunkenThin, s) : r;
  DrawControlText(p, ctx, area, c.Text(), layout, LooksDisabled(c), text);
}

namespace {

struct LineSpan {
  std::size_t start;
  std::size_t end;  // without the line break
};

// Splits at line feeds and leaves a carriage return before one out of the line: "a\r\nb" gives {0,
// 1} and {3, 4}. There is at least one line, even for empty text, and a trailing break adds an
// empty line where the caret can stand. A single-line edit gets its whole text as one line.
std::vector<LineSpan> EditLines(const std::string& text, bool multiLine) {
  std::vector<LineSpan> lines;
  std::size_t start = 0;
  while (multiLine) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) break;
    // The nl > start test keeps nl - 1 inside this line, and from wrapping around when the text
    // begins with a break.
    lines.push_back({start, nl > start && text[nl - 1] == '\r' ? nl - 1 : nl});
    start = nl + 1;
  }
  lines.push_back({start, text.size()});
  return lines;
}

}  // namespace

void PaintEdit(const Edit& c, Painter& p, const PaintContext& ctx, const ControlColors& colors) {
  const int s = ctx.scale;
  const bool disabled = LooksDisabled(c);
  const bool focused = ctx.focus == &c;
  Rect r = c.ClientRect();
  Color background = Sys(disabled || c.IsReadOnly() ? SystemColor::Face : SystemColor::Window);
  // A colour from the parent also replaces the disabled and read-only looks.
  if (colors.backgroundSet) background = FromRgb(colors.background);
  Color ink = Sys(disabled ? SystemColor::GrayText : SystemColor::WindowText);
  if (colors.textSet) ink = FromRgb(colors.text);

  if (c.HasStyle(style::Border)) r = DrawEdge(p, r, Edge::Sunken, s);
  p.Fill(r, background);
  const bool multiLine = c.IsMultiLine();
  // The bars where the edit hit-tests them, and the face-coloured square where both meet.
  PaintScrollBar(p, c.ScrollBar(), disabled, s, c.PressedScrollBarPart());
  PaintScrollBar(p, c.HorizontalScrollBar(), disabled, s, c.PressedHorizontalScrollBarPart());
  p.Fill(c.ScrollBarCorner(), Sys(SystemColor::Face));
  // The text, clipped to its area above and beside the bars.
  const Rect area = c.TextRect();
  const Painter::State saved = p.Save();
  p.ClipTo(area);

  const std::string& text = c.Text();
  const int lineHeight = ctx.font.LineHeight(s);
  const TextSelection sel = c.Selection();
  // The selection may run backwards, with its end before its start, and is cut to the text. Start
  // 9 and end 4 in a text of 7 bytes give 4 to 7, with the caret at 4, since it stays at the end
  // that moves.
  const std::size_t selFrom = std::min({sel.start, sel.end, text.size()});
  const std::size_t selTo = std::min(std::max(sel.start, sel.end), text.size());
  const std::size_t caret = std::min(sel.end, text.size());
  const std::vector<LineSpan> lines = EditLines(text, multiLine);
  // Keeps the index valid if the edit's first line lies past the text; the upper bound can't be
  // negative, as EditLines returns at least one line.
  const int first =
      multiLine ? std::clamp(c.FirstVisibleLine(), 0, static_cast<int>(lines.size()) - 1) : 0;
  // Several lines start just below the top, while a single line is centred between the edges.
  int y = multiLine ? 2 * s : r.y + (r.height - lineHeight) / 2;

  for (std::size_t i = static_cast<std::size_t>(first); i < lines.size() && y < area.Bottom();
       ++i, y += lineHeight) {
    const LineSpan line = lines[i];
    const std::string_view content =
        std::string_view(text).substr(line.start, line.end - line.start);
    // A line with right-to-left or shaped runs puts its caret and selection
    // where its characters lie; every other line has them one after another.
    const std::optional<LineLayout> layout = ctx.font.LayOutLine(content, s);
    // Turns an offset in the whole text into a distance from the line's left end. The offset must
    // not lie before line.start, or the unsigned subtraction wraps; the callers below make sure of
    // that.
    auto xOf = [&](std::size_t offset) {
      const std::size_t in = std::min(offset, line.end) - line.start;
      return layout ? layout->CaretX(in) : ctx.font.TextWidth(content.substr(0, in), s);
    };
    const int width = ctx.font.TextWidth(content, s);
    int x = area.x;
    // Leaves s pixels free on the right, the width of a caret standing after the last character.
    if (c.IsRightAligned()) x = area.Right() - width - s;
    if (c.IsCentered()) x = area.x + (area.width - width) / 2;
    // Lines longer than the field scroll sideways as the edit keeps them.
    x -= c.HorizontalOffset();
    const bool hasSelection =
        focused && selFrom < selTo && selFrom <= line.end && selTo >= line.start;
    if (hasSelection) {
      const std::size_t a = std::max(selFrom, line.start);
      const std::size_t b = std::min(selTo, line.end);
      std::vector<std::pair<int, int>> ranges;
      if (layout) {
        // A selection that is one piece in the text can be several pieces on screen where
        // directions mix.
        ranges = layout->Ranges(a - line.start, b - line.start);
      } else {
        ranges.emplace_back(xOf(a), xOf(b));
      }
      // The whole line is drawn in the normal ink, then drawn again from the same x inside each
      // selected range. Drawing only the selected characters could shift them or change how they
      // join their neighbours.
      p.DrawTextLine(ctx.font, x, y, content, ink);
      for (const auto& [from, to] : ranges) {
        const Rect selected{x + from, y, to - from, lineHeight};
        const Painter::State inner = p.Save();
        p.ClipTo(selected);
        p.Fill(selected, Sys(SystemColor::Selection));
        p.DrawTextLine(ctx.font, x, y, content, Sys(SystemColor::SelectionText));
        p.Restore(inner);
      }
    } else {
      p.DrawTextLine(ctx.font, x, y, content, ink);
    }
    // The caret shows only while nothing is selected. Both ends of a line count, so it can stand
    // after the last character, and no two lines claim the same offset because a break lies
    // between them.
    if (focused && selFrom == selTo && caret >= line.start && caret <= line.end) {
      p.Fill({x + xOf(caret), y, s, lineHeight}, Sys(SystemColor::WindowText));
    }
  }
  p.Restore(saved);
}

}  // namespace csu::ui::render
