/*
 * Paints a list view: border, background, scroll bar, header, then the rows that show. The column
 * spans are worked out once per paint, after the scroll bar has taken its width, and are handed to
 * both the header and the rows so that titles and cells line up. Rows are painted under a clip,
 * because the last one may only partly fit.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/controls/ImageList.h"
#include "ui/controls/ListView.h"
#include "ui/graphics/Font.h"
#include "ui/render/ControlPainters.h"

namespace csu::ui::render {

namespace {

// The columns' left edges and widths across `width`; the last column takes
// the rest, and a column never reaches past the right edge.
std::vector<std::pair<int, int>> ColumnSpans(const ListView& c, int left, int width) {
  std::vector<std::pair<int, int>> spans;
  int x = left;
  const int right = left + width;
  const auto& columns = c.Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The last column's own width is ignored. With a width of 200 and columns of 80, 150 and 60
    // the spans are 80, 120 and 0.
    const bool last = i + 1 == columns.size();
    const int w = last ? right - x : std::min(columns[i].width, right - x);
    // A column without room still gets an entry of width zero. The painters use the index of a
    // span as the index of its column, so leaving one out would shift the titles and cells after
    // it.
    spans.emplace_back(x, std::max(0, w));
    x += std::max(0, w);
  }
  return spans;
}

// The face colour fills the full header first, so the stretch above the scroll bar, which belongs
// to no column, is covered too.
void PaintHeader(const ListView& c, Painter& p, const PaintContext& ctx, const Rect& header,
                 const std::vector<std::pair<int, int>>& spans) {
  const int s = ctx.scale;
  p.Fill(header, Sys(SystemColor::Face));
  const bool disabled = !c.IsEnabledInTree();
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Rect cell{spans[i].first, header.y, spans[i].second, header.height};
    if (cell.IsEmpty()) continue;
    const Rect face = DrawEdge(p, cell, Edge::RaisedThin, s);
    // The margin of 4 * s on each side is counted from inside the thin edge, so a title starts 5 *
    // s from the column's left.
    const Rect text{face.x + 4 * s, face.y, std::max(0, face.width - 8 * s), face.height};
    const TextLayoutOptions layout{
        .align = c.Columns()[i].alignRight ? TextHAlign::Right : TextHAlign::Left,
        .verticalCenter = true};
    DrawControlText(p, ctx, text, c.Columns()[i].title, layout, disabled,
                    Sys(SystemColor::WindowText));
  }
}

// Paints one row cell by cell over the list's background; only a selected row is filled. Text and
// alignment come from the column with the same index as the span.
void PaintRow(const ListView& c, Painter& p, const PaintContext& ctx, int row, const Rect& r,
              const std::vector<std::pair<int, int>>& spans) {
  const int s = ctx.scale;
  const bool focused = ctx.focus == &c;
  const bool selected = row == c.Selection();
  const bool disabled = !c.IsEnabledInTree();
  // The selection shows in the selection colours while the list has the
  // focus, and on the face colour otherwise, so it stays visible.
  if (selected) p.Fill(r, Sys(focused ? SystemColor::Selection : SystemColor::Face));
  // A selected row without the focus lies on the face colour, so it keeps the ordinary text
  // colour, or grey when disabled.
  const Color ink = selected && focused
                        ? Sys(SystemColor::SelectionText)
                        : Sys(disabled ? SystemColor::GrayText : SystemColor::WindowText);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    Rect cell{spans[i].first, r.y, spans[i].second, r.height};
    if (cell.IsEmpty()) continue;
    // Only the first column can carry a picture, and a row for which the image list returns none
    // keeps its full cell for text.
    if (i == 0 && c.Images()) {
      if (auto image = c.Images()->Image(c.RowImage(row))) {
        const int y = r.y + (r.height - image->Height()) / 2;
        const Painter::State saved = p.Save();
        // The picture is drawn at its own size, so the clip keeps a tall or wide one inside the
        // cell.
        p.ClipTo(cell);
        p.DrawImage(*image, cell.x + 2 * s, y);
        p.Restore(saved);
        // The rest of the cell moves past the picture: one 16 wide at s = 1 uses 18 pixels, and
        // with the text margin the text starts 22 from the cell's left.
        const int used = image->Width() + 2 * s;
        cell.x += used;
        cell.width = std::max(0, cell.width - used);
      }
    }
    const Rect text{cell.x + 4 * s, cell.y, std::max(0, cell.width - 8 * s), cell.height};
    const TextLayoutOptions layout{
        .align = c.Columns()[i].alignRight ? TextHAlign::Right : TextHAlign::Left,
        .verticalCenter = true};
    p.DrawText(ctx.font, text, c.CellText(row, static_cast<int>(i)), ink, layout);
  }
  if (focused && selected) DrawFocus(p, r);
}

}  // namespace

void PaintListView(const ListView& c, Painter& p, const PaintContext& ctx) {
  const int s = ctx.scale;
  Rect inner = c.ClientRect();
  if (c.HasStyle(style::Border)) inner = DrawEdge(p, inner, Edge::Sunken, s);
  p.Fill(inner, Sys(SystemColor::Window));
  const Rect header = c.HeaderRect();
  // The rows take what the header leaves, and zero height when the header fills the control.
  Rect rows{inner.x, header.Bottom(), inner.width, std::max(0, inner.Bottom() - header.Bottom())};
  if (c.HasVerticalScrollBar()) {
    const Rect bar = c.VerticalScrollBarRect();
    PaintVerticalScrollBar(p, bar, c.TopIndex(), c.VisibleCount(), c.RowCount(),
                           !c.IsEnabledInTree(), s, c.PressedScrollBarPart());
    // This must happen before ColumnSpans, or the last column would run under the scroll bar.
    rows.width = std::max(0, bar.x - rows.x);
  }
  const auto spans = ColumnSpans(c, rows.x, rows.width);
  // The header gets the full inner width, although its columns end where the rows end.
  PaintHeader(c, p, ctx, {inner.x, header.y, inner.width, header.height}, spans);

  const Painter::State saved = p.Save();
  p.ClipTo(rows);
  // Only the rows that show are asked for their cells.
  const int last = std::min(c.RowCount(), c.TopIndex() + c.VisibleCount() + 1);
  // The range goes one row beyond VisibleCount, so a row cut off at the bottom is painted as well;
  // the check on the row's top ends the loop early when that row is out of sight.
  for (int row = c.TopIndex(); row < last; ++row) {
    const Rect r = c.RowRect(row);
    if (r.y >= rows.Bottom()) break;
    PaintRow(c, p, ctx, row, r, spans);
  }
  // With the focus but no selection, the top row carries the focus mark.
  if (ctx.focus == &c && c.Selection() < 0 && c.RowCount() > 0)
    DrawFocus(p, c.RowRect(c.TopIndex()));
  p.Restore(saved);
}

}  // namespace csu::ui::render
