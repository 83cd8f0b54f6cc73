/*
 * Paints a list view from the back to the front: edge and background, scroll bar, header, then the
 * rows. PaintListView reads the column spans once and hands the same list to PaintHeader and
 * PaintRow, so titles and cells share their left edges and widths. The control supplies the
 * header, bar and row rectangles; the code here adds only paddings, which are multiples of the
 * scale. Each narrower clip sits between a Save and a Restore, so it can't leak into what is
 * painted next.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls/ImageList.h"
#include "ui/controls/ListView.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/TextLayout.h"
#include "ui/render/ControlPainters.h"

namespace csu::ui::render {

namespace {

// The columns' left edges and widths across the rows.
std::vector<std::pair<int, int>> ColumnSpans(const ListView& c) {
  std::vector<std::pair<int, int>> spans;
  // Empty columns keep their entry, because the painters use the same index for Columns() and
  // CellText() and skip an empty cell themselves.
  for (int i = 0; i < static_cast<int>(c.Columns().size()); ++i) {
    const ListView::Span span = c.ColumnSpan(i);
    spans.emplace_back(span.x, span.width);
  }
  return spans;
}

// The small triangle in a sorted column's title: pointing up for rising
// order, down for falling, at the title's right end.
void PaintSortArrow(Painter& p, const Rect& face, bool ascending, Color ink, int s) {
  const int half = 3 * s;  // the widest row is 2 * half + s wide
  const int rows = half / s + 1;
  const int x0 = face.Right() - 4 * s - (2 * half + s);
  const int y0 = face.y + (face.height - rows * s) / 2;
  for (int i = 0; i < rows; ++i) {
    // At s = 1 the rising arrow has four rows 1, 3, 5 and 7 pixels wide; the falling one has them
    // in reverse order.
    const int inset = (ascending ? rows - 1 - i : i) * s;
    p.Fill({x0 + inset, y0 + i * s, 2 * half + s - 2 * inset, s}, ink);
  }
}

void PaintHeader(const ListView& c, Painter& p, const PaintContext& ctx, const Rect& header,
                 const std::vector<std::pair<int, int>>& spans) {
  const int s = ctx.scale;
  // Also covers the header to the right of the last column, where no cell is drawn.
  p.Fill(header, Sys(SystemColor::Face));
  const bool disabled = !c.IsEnabledInTree();
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Rect cell{spans[i].first, header.y, spans[i].second, header.height};
    if (cell.IsEmpty()) continue;
    const Rect face = DrawEdge(p, cell, Edge::RaisedThin, s);
    Rect text{face.x + 4 * s, face.y, std::max(0, face.width - 8 * s), face.height};
    const bool right = c.Columns()[i].alignRight;
    // A column too narrow for both keeps its title and goes without the arrow.
    if (static_cast<int>(i) == c.SortColumn() && face.width > 16 * s) {
      const Painter::State saved = p.Save();
      p.ClipTo(face);
      PaintSortArrow(p, face, c.SortAscending(),
                     Sys(disabled ? SystemColor::GrayText : SystemColor::WindowText), s);
      p.Restore(saved);
      // The title ended 4 * s before the face's right end and now ends 14 * s before it. The arrow
      // starts 11 * s before it, so a gap of 3 * s stays between them.
      text.width = std::max(0, text.width - 10 * s);
    }
    const TextLayoutOptions layout{.align = right ? TextHAlign::Right : TextHAlign::Left,
                                   .verticalCenter = true};
    DrawControlText(p, ctx, text, c.Columns()[i].title, layout, disabled,
                    Sys(SystemColor::WindowText));
  }
}

void PaintRow(const ListView& c, Painter& p, const PaintContext& ctx, int row, const Rect& r,
              const std::vector<std::pair<int, int>>& spans) {
  const int s = ctx.scale;
  const bool focused = ctx.focus == &c;
  const bool selected = row == c.Selection();
  const bool disabled = !c.IsEnabledInTree();
  // The selection shows in the selection colours while the list has the
  // focus, and on the face colour otherwise, so it stays visible.
  if (selected) p.Fill(r, Sys(focused ? SystemColor::Selection : SystemColor::Face));
  // Selection text needs the selection colour behind it, so a selected row without the focus keeps
  // the ordinary ink on its face-coloured bar.
  const Color ink = selected && focused
                        ? Sys(SystemColor::SelectionText)
                        : Sys(disabled ? SystemColor::GrayText : SystemColor::WindowText);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    Rect cell{spans[i].first, r.y, spans[i].second, r.height};
    if (cell.IsEmpty()) continue;
    // Only the first column carries the row's image. Without one the cell keeps its full width and
    // the text moves left.
    if (i == 0 && c.Images()) {
      if (auto image = c.Images()->Image(c.RowImage(row))) {
        const int y = r.y + (r.height - image->Height()) / 2;
        const Painter::State saved = p.Save();
        p.ClipTo(cell);
        p.DrawImage(*image, cell.x + 2 * s, y);
        p.Restore(saved);
        // At scale 1 a 16-pixel image takes 18 pixels of the cell, and the text starts 22 pixels
        // from the cell's left edge, counting its own padding of 4.
        const int used = image->Width() + 2 * s;
        cell.x += used;
        cell.width = std::max(0, cell.width - used);
      }
    }
    const Rect text{cell.x + 4 * s, cell.y, std::max(0, cell.width - 8 * s), cell.height};
    const TextLayoutOptions layout{
        .align = c.Columns()[i].alignRight ? TextHAlign::Right : TextHAlign::Left,
        .verticalCenter = true};
    // A cell too narrow for its text shows its start and "…".
    const std::string cellText = c.CellText(row, static_cast<int>(i));
    p.DrawText(ctx.font, text, Ellipsize(ctx.font, cellText, text.width, s), ink, layout);
  }
  // Drawn after the cells, so that no image or text covers the dotted line.
  if (focused && selected) DrawFocus(p, r);
}

}  // namespace

void PaintListView(const ListView& c, Painter& p, const PaintContext& ctx) {
  const int s = ctx.scale;
  Rect inner = c.ClientRect();
  if (c.HasStyle(style::Border)) inner = DrawEdge(p, inner, Edge::Sunken, s);
  p.Fill(inner, Sys(SystemColor::Window));
  const Rect header = c.HeaderRect();
  // The height stops at zero when the control is too low to show anything below its header.
  Rect rows{inner.x, header.Bottom(), inner.width, std::max(0, inner.Bottom() - header.Bottom())};
  if (c.HasVerticalScrollBar()) {
    const Rect bar = c.VerticalScrollBarRect();
    PaintVerticalScrollBar(p, bar, c.TopIndex(), c.VisibleCount(), c.RowCount(),
                           !c.IsEnabledInTree(), s, c.PressedScrollBarPart());
    // Rows end where the bar begins; the clip below then keeps long cells and the selection off
    // it.
    rows.width = std::max(0, bar.x - rows.x);
  }
  const auto spans = ColumnSpans(c);
  PaintHeader(c, p, ctx, {inner.x, header.y, inner.width, header.height}, spans);

  const Painter::State saved = p.Save();
  p.ClipTo(rows);
  // Only the rows that show are asked for their cells.
  const int last = std::min(c.RowCount(), c.TopIndex() + c.VisibleCount() + 1);
  // One row beyond VisibleCount() is tried, for a row cut off by the bottom edge: from top index
  // 10 with 5 visible, rows 10 to 15. The break drops it when it would start below the area.
  for (int row = c.TopIndex(); row < last; ++row) {
    const Rect r = c.RowRect(row);
    if (r.y >= rows.Bottom()) break;
    PaintRow(c, p, ctx, row, r, spans);
  }
  // With no row selected, the top row carries the focus mark, so the focus can still be seen. It
  // is drawn before the Restore to stay clipped to the rows.
  if (ctx.focus == &c && c.Selection() < 0 && c.RowCount() > 0)
    DrawFocus(p, c.RowRect(c.TopIndex()));
  p.Restore(saved);
}

}  // namespace csu::ui::render
