/*
 * Paints the combo box, its open list and the list box. The two lists share one item painter and
 * the vertical scroll bar, and take item positions, scroll offset and selection from the control,
 * so nothing is stored between calls. Backgrounds are painted before items, since an item that is
 * not highlighted fills nothing itself.
 */
#include <algorithm>

#include "ui/controls/ComboBox.h"
#include "ui/controls/ListBox.h"
#include "ui/graphics/Font.h"
#include "ui/render/ControlPainters.h"

namespace csu::ui::render {

namespace {

// One list item: the selection colours when highlighted, the text inset a little.
void PaintItem(Painter& p, const PaintContext& ctx, const Rect& r, std::string_view text,
               bool highlighted, bool disabled) {
  const int s = ctx.scale;
  if (highlighted) p.Fill(r, Sys(SystemColor::Selection));
  // The highlight wins over the disabled look, so a selected item in a disabled list keeps the
  // selection text colour.
  const Color ink = highlighted ? Sys(SystemColor::SelectionText)
                                : Sys(disabled ? SystemColor::GrayText : SystemColor::WindowText);
  p.DrawText(ctx.font, {r.x + 2 * s, r.y, std::max(0, r.width - 4 * s), r.height}, text, ink,
             {.verticalCenter = true});
}

}  // namespace

void PaintComboBox(const ComboBox& c, Painter& p, const PaintContext& ctx) {
  const int s = ctx.scale;
  const bool disabled = LooksDisabled(c);
  const bool focused = ctx.focus == &c;
  const Rect inner = DrawEdge(p, c.ClientRect(), Edge::Sunken, s);
  p.Fill(inner, Sys(disabled ? SystemColor::Face : SystemColor::Window));

  // In a very narrow box the button shrinks to the inner width, so it never reaches over the left
  // edge.
  const int buttonWidth = std::min(kScrollBarWidth * s, inner.width);
  const Rect button{inner.Right() - buttonWidth, inner.y, buttonWidth, inner.height};
  const Rect face = DrawEdge(p, button, c.IsDropped() ? Edge::Pressed : Edge::Raised, s);
  p.Fill(face, Sys(SystemColor::Face));
  const int shift = c.IsDropped() ? s : 0;
  DrawArrow(p, face.Translated(shift, shift), Arrow::Down,
            Sys(disabled ? SystemColor::GrayText : SystemColor::WindowText), s);

  // The field leaves a gap of s on all sides. If the button starts 84 pixels after inner.x at s =
  // 1, the field is 82 wide.
  const Rect field{inner.x + s, inner.y + s, std::max(0, button.x - inner.x - 2 * s),
                   std::max(0, inner.height - 2 * s)};
  const std::string_view text =
      c.Selection() >= 0 ? std::string_view(c.ItemText(c.Selection())) : std::string_view();
  // While the list is open the highlight belongs to the item in the list, so the closed field
  // shows it only when focused and not dropped.
  const bool highlighted = focused && !c.IsDropped();
  if (highlighted) p.Fill(field, Sys(SystemColor::Selection));
  const Color ink = highlighted ? Sys(SystemColor::SelectionText)
                                : Sys(disabled ? SystemColor::GrayText : SystemColor::WindowText);
  p.DrawText(ctx.font, {field.x + s, field.y, std::max(0, field.width - 2 * s), field.height}, text,
             ink, {.verticalCenter = true});
  if (highlighted) DrawFocus(p, field);
}

// Paints into a space whose origin is the list's own corner, while the control gives its
// rectangles relative to the box. The list hangs directly below the box, so subtracting the box
// height converts them: with a box 21 high, an item at y = 22 lands at y = 1.
void PaintComboList(const ComboBox& c, Painter& p, const PaintContext& ctx, const Size& size) {
  const int s = ctx.scale;
  const Rect r{0, 0, size.width, size.height};
  p.Fill(r, Sys(SystemColor::Window));
  const int top = c.ClientRect().height;
  // The hot item takes the highlight from the selection, so one item at most is highlighted.
  const int hot = c.HotItem() >= 0 ? c.HotItem() : c.Selection();
  // The end is exclusive and stops at the item count: top 5 with 8 visible ends at 13, or at 10
  // when there are just 10 items.
  const int last = std::min(c.Count(), c.DropTopIndex() + c.DropVisibleCount());
  for (int i = c.DropTopIndex(); i < last; ++i) {
    const Rect item = c.DropItemRect(i).Translated(0, -top);
    PaintItem(p, ctx, item, c.ItemText(i), i == hot, false);
  }
  if (c.HasDropScrollBar()) {
    PaintVerticalScrollBar(p, c.DropScrollBarRect().Translated(0, -top), c.DropTopIndex(),
                           c.DropVisibleCount(), c.Count(), false, s, c.PressedScrollBarPart());
  }
  // The frame comes last because the items and the scroll bar may reach the list's border.
  DrawFrame(p, r, Sys(SystemColor::WindowText), s);
}

void PaintListBox(const ListBox& c, Painter& p, const PaintContext& ctx) {
  const int s = ctx.scale;
  const bool disabled = LooksDisabled(c);
  Rect inner = c.ClientRect();
  if (c.HasStyle(style::Border)) inner = DrawEdge(p, inner, Edge::Sunken, s);
  p.Fill(inner, Sys(SystemColor::Window));
  const int visible = c.VisibleCount();
  if (c.HasVerticalScrollBar()) {
    const Rect bar = c.VerticalScrollBarRect();
    PaintVerticalScrollBar(p, bar, c.TopIndex(), visible, c.Count(), disabled, s,
                           c.PressedScrollBarPart());
    // Items end where the bar begins, so neither a highlight nor a focus mark runs under it.
    inner.width = std::max(0, bar.x - inner.x);
  }
  const Painter::State saved = p.Save();
  // Cuts off an item that only partly fits at the bottom; the restore at the end gives the painter
  // back with its former clip.
  p.ClipTo(inner);
  for (int i = c.TopIndex(); i < c.Count(); ++i) {
    Rect item = c.ItemRect(i);
    // Items follow each other downwards, so the first one below the area ends the loop.
    if (item.y >= inner.Bottom()) break;
    item.width = inner.Right() - item.x;
    PaintItem(p, ctx, item, c.ItemText(i), i == c.Selection(), disabled);
    if (ctx.focus == &c && i == c.Selection()) DrawFocus(p, item);
  }
  // A focused list with no selection still has to show the focus, so the mark goes round the top
  // item.
  if (ctx.focus == &c && c.Selection() < 0 && c.Count() > 0) {
    Rect item = c.ItemRect(c.TopIndex());
    item.width = inner.Right() - item.x;
    DrawFocus(p, item);
  }
  p.Restore(saved);
}

}  // namespace csu::ui::render
