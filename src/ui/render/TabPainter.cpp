/*
 * Paints a tab control in layers: first the raised body, then the unselected tabs, and last the
 * selected one, whose wider shape overlaps its neighbours. TabOutline draws edges only and
 * TabContent only the image and text, so the face has to be filled before either is called. Item
 * rectangles and the display area come from the control, and the fixed margins are multiplied by
 * the scale.
 */
#include <algorithm>

#include "ui/controls/ImageList.h"
#include "ui/controls/TabControl.h"
#include "ui/graphics/Font.h"
#include "ui/render/ControlPainters.h"

namespace csu::ui::render {

namespace {

// A tab: light left and top edges with a cut corner, a shaded right edge, open at the bottom.
void TabOutline(Painter& p, const Rect& r, int s) {
  const Color hi = Sys(SystemColor::Highlight3d);
  p.Fill({r.x, r.y + 2 * s, s, r.height - 2 * s}, hi);
  p.Fill({r.x + s, r.y + s, s, s}, hi);
  p.Fill({r.x + 2 * s, r.y, r.width - 4 * s, s}, hi);
  p.Fill({r.Right() - 2 * s, r.y + s, s, s}, Sys(SystemColor::DarkShadow));
  p.Fill({r.Right() - s, r.y + 2 * s, s, r.height - 2 * s}, Sys(SystemColor::DarkShadow));
  p.Fill({r.Right() - 2 * s, r.y + 2 * s, s, r.height - 2 * s}, Sys(SystemColor::Shadow));
}

// An item without an image, or whose image the list cannot give, has its text start at the left
// margin instead.
void TabContent(Painter& p, const PaintContext& ctx, const TabControl& c,
                const TabControl::Item& item, const Rect& r, bool disabled) {
  const int s = ctx.scale;
  int x = r.x + 6 * s;
  if (c.Images() && item.image >= 0) {
    if (const auto image = c.Images()->Image(item.image)) {
      p.DrawImage(*image, x, r.y + (r.height - image->Height()) / 2);
      x += image->Width() + 3 * s;
    }
  }
  // An image wider than the tab would make the remaining width negative, hence the floor of 0.
  DrawControlText(p, ctx, {x, r.y, std::max(0, r.Right() - x), r.height}, item.text,
                  {.verticalCenter = true}, disabled, Sys(SystemColor::WindowText));
}

}  // namespace

void PaintTabControl(const TabControl& c, Painter& p, const PaintContext& ctx) {
  const int s = ctx.scale;
  const bool disabled = LooksDisabled(c);
  const Rect client = c.ClientRect();
  const Rect area = c.DisplayArea();
  const int bodyTop = std::max(0, area.y - 2 * s);
  const Rect body{0, bodyTop, client.width, client.height - bodyTop};
  p.Fill(DrawEdge(p, body, Edge::Raised, s), Sys(SystemColor::Face));

  for (int i = 0; i < c.Count(); ++i) {
    if (i == c.Selection()) continue;
    const Rect r = c.ItemRect(i);
    // Moving the top down and cutting the height by the same amount keeps the bottom in place: at
    // scale 1, y 0 and height 20 become y 2 and height 18.
    const Rect tab{r.x, r.y + 2 * s, r.width, r.height - 2 * s};
    p.Fill(Inset(tab, s), Sys(SystemColor::Face));
    TabOutline(p, tab, s);
    TabContent(p, ctx, c, *c.ItemAt(i), tab.Translated(0, s), disabled);
  }
  if (const TabControl::Item* item = c.ItemAt(c.Selection())) {
    // The selected tab is raised: wider, taller and joined to the body below it.
    const Rect r = c.ItemRect(c.Selection());
    const Rect tab{r.x - 2 * s, r.y, r.width + 4 * s, r.height + s};
    // The fill goes past the outline's bottom by one scaled pixel, over what the body drew there,
    // so that no edge parts the tab from its page.
    p.Fill({tab.x + s, tab.y + s, tab.width - 2 * s, tab.height}, Sys(SystemColor::Face));
    TabOutline(p, tab, s);
    TabContent(p, ctx, c, *item, {r.x, r.y, r.width, r.height}, disabled);
    if (ctx.focus == &c) DrawFocus(p, Inset({r.x, r.y + s, r.width, r.height - s}, 2 * s));
  }
}

}  // namespace csu::ui::render
