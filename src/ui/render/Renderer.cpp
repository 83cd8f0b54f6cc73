#include "ui/render/Renderer.h"

#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/controls/UpDown.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Message.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/graphics/Font.h"
#include "ui/render/ControlPainters.h"

namespace csu::ui::render {

namespace {

void PaintOne(Window& w, Painter& p, const PaintContext& ctx) {
  if (auto* b = dynamic_cast<Button*>(&w)) return PaintButton(*b, p, ctx);
  if (auto* st = dynamic_cast<Static*>(&w)) return PaintStatic(*st, p, ctx, w.QueryColors());
  if (auto* e = dynamic_cast<Edit*>(&w)) return PaintEdit(*e, p, ctx, w.QueryColors());
  if (auto* cb = dynamic_cast<ComboBox*>(&w)) return PaintComboBox(*cb, p, ctx);
  if (auto* lb = dynamic_cast<ListBox*>(&w)) return PaintListBox(*lb, p, ctx);
  if (auto* lv = dynamic_cast<ListView*>(&w)) return PaintListView(*lv, p, ctx);
  if (auto* ud = dynamic_cast<UpDown*>(&w)) return PaintUpDown(*ud, p, ctx);
  if (auto* tb = dynamic_cast<Trackbar*>(&w)) return PaintTrackbar(*tb, p, ctx);
  if (auto* tc = dynamic_cast<TabControl*>(&w)) return PaintTabControl(*tc, p, ctx);
  // Dialogs and pages show the face colour; other windows paint nothing of their own.
  if (dynamic_cast<DialogWindow*>(&w)) p.FillAll(Sys(SystemColor::Face));
}

void PaintChildren(Window& parent, Painter& p, const PaintContext& ctx) {
  for (Window* child : parent.Children()) {
    if (!child->IsVisible()) continue;
    const Painter::State saved = p.Save();
    p.Translate(child->Bounds().x, child->Bounds().y);
    p.ClipTo(child->ClientRect());
    if (!p.ClipRect().IsEmpty()) {
      PaintOne(*child, p, ctx);
      PaintChildren(*child, p, ctx);
    }
    p.Restore(saved);
  }
  // The sunken edge of a bordered edit stays whole even where fields laid on
  // it reach its edge (the date and time fields on their frames).
  for (Window* child : parent.Children()) {
    auto* edit = dynamic_cast<Edit*>(child);
    if (!edit || !edit->IsVisible() || !edit->HasStyle(style::Border)) continue;
    const Painter::State saved = p.Save();
    p.Translate(child->Bounds().x, child->Bounds().y);
    p.ClipTo(child->ClientRect());
    DrawEdge(p, child->ClientRect(), Edge::Sunken, ctx.scale);
    p.Restore(saved);
  }
}

// The push button that shows the default look: a focused push button, else
// the dialog's default push button.
const Button* FindDefault(Window& w, const Window* focus) {
  if (auto* b = dynamic_cast<const Button*>(focus); b && b->IsPushButton()) return b;
  const Button* found = nullptr;
  auto visit = [&](auto&& self, Window& node) -> void {
    for (Window* child : node.Children()) {
      if (found || !child->IsVisible()) continue;
      if (auto* b = dynamic_cast<Button*>(child); b && b->Kind() == ButtonKind::DefaultPush) {
        found = b;
        return;
      }
      self(self, *child);
    }
  };
  visit(visit, w);
  return found;
}

ComboBox* FindDropped(Window& w) {
  for (Window* child : w.Children()) {
    if (!child->IsVisible()) continue;
    if (auto* c = dynamic_cast<ComboBox*>(child); c && c->IsDropped()) return c;
    if (ComboBox* inner = FindDropped(*child)) return inner;
  }
  return nullptr;
}

Window* FocusIn(Window& topLevel) {
  Window* focus = FocusedWindow();
  return focus && focus->IsDescendantOf(&topLevel) ? focus : nullptr;
}

// Paints the part `area` of the window: the face, the controls that reach
// into it and the open list, everything clipped to it.
void PaintArea(Window& topLevel, Bitmap& frame, const Rect& area, const PaintContext& ctx,
               ComboBox* dropped) {
  Painter p(frame, ctx.scale);
  p.ClipTo(area);
  if (p.ClipRect().IsEmpty()) return;
  p.FillAll(Sys(SystemColor::Face));
  PaintChildren(topLevel, p, ctx);
  if (dropped) {
    const Rect list = DropListRect(*dropped);
    p.Translate(list.x, list.y);
    p.ClipTo({0, 0, list.width, list.height});
    if (!p.ClipRect().IsEmpty()) PaintComboList(*dropped, p, ctx, list.Extent());
  }
}

// The window's area in its top-level window, when it is shown there.
Rect AreaOf(WindowHandle handle, const Window& topLevel) {
  const Window* w = FromHandle(handle);
  if (!w || w->TopLevel() != &topLevel || !w->IsVisibleInTree()) return {};
  return w->BoundsInTopLevel();
}

WindowHandle HandleOf(const Window* w) {
  return w ? w->Handle() : 0;
}

}  // namespace

void PaintTopLevel(Window& topLevel, Bitmap& frame) {
  PaintTopLevel(topLevel, frame, DisplayScale(), Font::Dialog());
}

void PaintTopLevel(Window& topLevel, Bitmap& frame, int scale, const Font& font) {
  const Rect client = topLevel.ClientRect();
  if (frame.Width() != client.width || frame.Height() != client.height)
    frame.Reset(client.width, client.height);
  Window* focus = FocusIn(topLevel);
  const PaintContext ctx{font, scale, focus, FindDefault(topLevel, focus)};
  PaintArea(topLevel, frame, client, ctx, FindDropped(topLevel));
}

void PaintTopLevel(Window& topLevel, Bitmap& frame, DamageRegion& damage, FrameMemory& memory) {
  const Rect client = topLevel.ClientRect();
  const int scale = DisplayScale();
  if (frame.Width() != client.width || frame.Height() != client.height)
    frame.Reset(client.width, client.height);
  if (!memory.complete || memory.scale != scale || frame.Width() != client.width ||
      frame.Height() != client.height) {
    memory = {};
    damage = DamageRegion(client);
  }
  Window* focus = FocusIn(topLevel);
  const Button* defaultButton = FindDefault(topLevel, focus);
  ComboBox* dropped = FindDropped(topLevel);
  const Rect list = dropped ? DropListRect(*dropped) : Rect{};
  if (HandleOf(focus) != memory.focus) {
    damage.Add(AreaOf(memory.focus, topLevel));
    damage.Add(AreaOf(HandleOf(focus), topLevel));
  }
  if (HandleOf(defaultButton) != memory.defaultButton) {
    damage.Add(AreaOf(memory.defaultButton, topLevel));
    damage.Add(AreaOf(HandleOf(defaultButton), topLevel));
  }
  if (list != memory.dropList) {
    damage.Add(memory.dropList);
    damage.Add(list);
  } else if (dropped && damage.Intersects(dropped->BoundsInTopLevel())) {
    damage.Add(list);  // the list shows the box's state: its selection and hot item
  }
  damage.Clip(client);

  const PaintContext ctx{Font::Dialog(), scale, focus, defaultButton};
  for (const Rect& area : damage.Rects()) PaintArea(topLevel, frame, area, ctx, dropped);
  memory.complete = true;
  memory.scale = scale;
  memory.focus = HandleOf(focus);
  memory.defaultButton = HandleOf(defaultButton);
  memory.dropList = list;
}

Rect DropListRect(const ComboBox& combo) {
  if (!combo.IsDropped()) return {};
  const Rect box = combo.BoundsInTopLevel();
  const Size size = combo.DropListSize();
  return {box.x, box.Bottom(), size.width, size.height};
}

void PaintDropList(const ComboBox& combo, Bitmap& target) {
  const Rect list = DropListRect(combo);
  target.Reset(list.width, list.height);
  if (list.IsEmpty()) return;
  Painter p(target, DisplayScale());
  const Window* focus = FocusedWindow();
  const PaintContext ctx{Font::Dialog(), DisplayScale(), focus, nullptr};
  PaintComboList(combo, p, ctx, list.Extent());
}

}  // namespace csu::ui::render
