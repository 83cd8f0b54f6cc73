#include "ui/render/Renderer.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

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

// Which painter a window's class takes. Found with dynamic_cast once per class
// and remembered by the class's type, since a pass asks for every window.
enum class Kind : uint8_t {
  Other,
  Button,
  Static,
  Edit,
  ComboBox,
  ListBox,
  ListView,
  UpDown,
  Trackbar,
  TabControl,
  Dialog
};

// A dynamic_cast also accepts derived classes, so subclasses of a control get its painter. The
// first match wins: a class derived from another one listed here would have to be tested before
// its base.
Kind FindKind(const Window& w) {
  if (dynamic_cast<const Button*>(&w)) return Kind::Button;
  if (dynamic_cast<const Static*>(&w)) return Kind::Static;
  if (dynamic_cast<const Edit*>(&w)) return Kind::Edit;
  if (dynamic_cast<const ComboBox*>(&w)) return Kind::ComboBox;
  if (dynamic_cast<const ListBox*>(&w)) return Kind::ListBox;
  if (dynamic_cast<const ListView*>(&w)) return Kind::ListView;
  if (dynamic_cast<const UpDown*>(&w)) return Kind::UpDown;
  if (dynamic_cast<const Trackbar*>(&w)) return Kind::Trackbar;
  if (dynamic_cast<const TabControl*>(&w)) return Kind::TabControl;
  if (dynamic_cast<const DialogWindow*>(&w)) return Kind::Dialog;
  return Kind::Other;
}

Kind KindOf(const Window& w) {
  // The classes met so far on this thread. A table with nothing to destroy:
  // a thread-local object with a destructor would keep the library from
  // being unloaded while the host's thread lives.
  struct Known {
    const std::type_info* type;
    Kind kind;
  };
  thread_local std::array<Known, 48> known{};
  thread_local std::size_t count = 0;
  static_assert(std::is_trivially_destructible_v<decltype(known)>);
  const std::type_info* type = &typeid(w);
  for (std::size_t i = 0; i < count; ++i) {
    if (known[i].type == type) return known[i].kind;
  }
  const Kind kind = FindKind(w);
  if (count < known.size()) known[count++] = {type, kind};
  return kind;
}

// The static_casts rely on KindOf, whose answer came from a successful dynamic_cast on an object
// of the same dynamic type. Only statics and edits ask for colours.
void PaintOne(Window& w, Painter& p, const PaintContext& ctx) {
  switch (KindOf(w)) {
    case Kind::Button:
      return PaintButton(static_cast<Button&>(w), p, ctx);
    case Kind::Static:
      return PaintStatic(static_cast<Static&>(w), p, ctx, w.QueryColors());
    case Kind::Edit:
      return PaintEdit(static_cast<Edit&>(w), p, ctx, w.QueryColors());
    case Kind::ComboBox:
      return PaintComboBox(static_cast<ComboBox&>(w), p, ctx);
    case Kind::ListBox:
      return PaintListBox(static_cast<ListBox&>(w), p, ctx);
    case Kind::ListView:
      return PaintListView(static_cast<ListView&>(w), p, ctx);
    case Kind::UpDown:
      return PaintUpDown(static_cast<UpDown&>(w), p, ctx);
    case Kind::Trackbar:
      return PaintTrackbar(static_cast<Trackbar&>(w), p, ctx);
    case Kind::TabControl:
      return PaintTabControl(static_cast<TabControl&>(w), p, ctx);
    case Kind::Dialog:
      // Dialogs and pages show the face colour.
      return p.FillAll(Sys(SystemColor::Face));
    case Kind::Other:
      return;  // other windows paint nothing of their own
  }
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
      // A frame stays whole around the windows it holds (the page the
      // single-page dialog lays over its top-left corner).
      if (KindOf(*child) == Kind::Static && !child->Children().empty()) {
        const auto& frame = static_cast<const Static&>(*child);
        if (frame.Kind() == StaticKind::Frame) PaintStaticFrame(frame, p, ctx.scale);
      }
    }
    p.Restore(saved);
  }
  // The sunken edge of a bordered edit stays whole even where fields laid on
  // it reach its edge (the date and time fields on their frames).
  for (Window* child : parent.Children()) {
    if (!child->IsVisible() || !child->HasStyle(style::Border) || KindOf(*child) != Kind::Edit)
      continue;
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
  // The focused button wins whatever its kind, as long as it is a push button; this moves the
  // default look along with the focus.
  if (focus && KindOf(*focus) == Kind::Button) {
    if (auto* b = static_cast<const Button*>(focus); b->IsPushButton()) return b;
  }
  const Button* found = nullptr;
  // A lambda cannot name itself, so it receives itself as an argument to recurse.
  auto visit = [&](auto&& self, Window& node) -> void {
    for (Window* child : node.Children()) {
      // A hidden window hides its subtree from the search too. Once a button is found, the
      // remaining children are passed over, so the first one in tree order counts.
      if (found || !child->IsVisible()) continue;
      if (KindOf(*child) == Kind::Button) {
        if (auto* b = static_cast<Button*>(child); b->Kind() == ButtonKind::DefaultPush) {
          found = b;
          return;
        }
      }
      self(self, *child);
    }
  };
  visit(visit, w);
  return found;
}

// An open drop-down list holds the mouse capture while it is open.
ComboBox* FindDropped(Window& w) {
  Window* capture = CaptureWindow();
  // The descendant check also guarantees that the walk up the parents below arrives at w instead
  // of running off the top.
  if (!capture || KindOf(*capture) != Kind::ComboBox || !capture->IsDescendantOf(&w))
    return nullptr;
  for (const Window* v = capture; v != &w; v = v->Parent()) {
    if (!v->IsVisible()) return nullptr;
  }
  auto* combo = static_cast<ComboBox*>(capture);
  return combo->IsDropped() ? combo : nullptr;
}

// Gives null when the focus lies in another top-level window, so no control here shows it.
Window* FocusIn(Window& topLevel) {
  Window* focus = FocusedWindow();
  return focus && focus->IsDescendantOf(&topLevel) ? focus : nullptr;
}

// Paints the part `area` of the window: the face, the controls that reach
// into it and the open list, everything clipped to it.
void PaintArea(Window& topLevel, Bitmap& frame, const Rect& area, const PaintContext& ctx,
               ComboBox* dropped) {
  Painter p(frame, ctx.scale);
  // This comes before any drawing, so FillAll and everything after it touch only the area.
  p.ClipTo(area);
  if (p.ClipRect().IsEmpty()) return;
  p.FillAll(Sys(SystemColor::Face));
  PaintChildren(topLevel, p, ctx);
  if (dropped) {
    const Rect list = DropListRect(*dropped);
    // The list is painted after the tree because it covers the controls below its box. Moving the
    // origin to its corner is what PaintComboList expects; no restore is needed, as the painter
    // ends here.
    p.Translate(list.x, list.y);
    p.ClipTo({0, 0, list.width, list.height});
    if (!p.ClipRect().IsEmpty()) PaintComboList(*dropped, p, ctx, list.Extent());
  }
}

// The window's area in its top-level window, when it is shown there.
Rect AreaOf(WindowHandle handle, const Window& topLevel) {
  // The handle may belong to a window that has since gone, been hidden or moved to another
  // top-level window; an empty rectangle then adds nothing to repaint.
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

// Paints everything on each call and keeps no memory. The bitmap is reset only when its size
// differs from the client area.
void PaintTopLevel(Window& topLevel, Bitmap& frame, int scale, const Font& font) {
  const Rect client = topLevel.ClientRect();
  if (frame.Width() != client.width || frame.Height() != client.height)
    frame.Reset(client.width, client.height);
  Window* focus = FocusIn(topLevel);
  const PaintContext ctx{font, scale, focus, FindDefault(topLevel, focus)};
  PaintArea(topLevel, frame, client, ctx, FindDropped(topLevel));
}

// Repaints the damaged parts and whatever the focus, the default look or the drop-down list makes
// stale. On return damage holds the areas that were painted, clipped to the client area, so the
// caller can tell what changed.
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
  // Both places are needed: the old window must lose its mark and the new one gain it.
  if (HandleOf(focus) != memory.focus) {
    damage.Add(AreaOf(memory.focus, topLevel));
    damage.Add(AreaOf(HandleOf(focus), topLevel));
  }
  if (HandleOf(defaultButton) != memory.defaultButton) {
    damage.Add(AreaOf(memory.defaultButton, topLevel));
    damage.Add(AreaOf(HandleOf(defaultButton), topLevel));
  }
  // A closed list counts as an empty rectangle, so opening, closing and moving all show up as a
  // difference. The old rectangle brings back the controls that the list covered.
  if (list != memory.dropList) {
    damage.Add(memory.dropList);
    damage.Add(list);
  } else if (dropped && damage.Intersects(dropped->BoundsInTopLevel())) {
    damage.Add(list);  // the list shows the box's state: its selection and hot item
  }
  damage.Clip(client);

  const PaintContext ctx{Font::Dialog(), scale, focus, defaultButton};
  // All areas share one context and one dropped list, so the parts of the frame agree with each
  // other.
  for (const Rect& area : damage.Rects()) PaintArea(topLevel, frame, area, ctx, dropped);
  // The memory is updated only after the painting, since the comparisons above need the values of
  // the last pass.
  memory.complete = true;
  memory.scale = scale;
  memory.focus = HandleOf(focus);
  memory.defaultButton = HandleOf(defaultButton);
  memory.dropList = list;
}

// In the coordinates of the top-level window, flush with the box's left and directly below it: a
// box at (10, 20), 21 high, puts the list at (10, 41).
Rect DropListRect(const ComboBox& combo) {
  if (!combo.IsDropped()) return {};
  const Rect box = combo.BoundsInTopLevel();
  const Size size = combo.DropListSize();
  return {box.x, box.Bottom(), size.width, size.height};
}

void PaintPopup(const Window& source, Bitmap& target) {
  const Rect area = source.PopupArea();
  target.Reset(area.width, area.height);
  if (area.IsEmpty() || KindOf(source) != Kind::ComboBox) return;
  Painter p(target, DisplayScale());
  const Window* focus = FocusedWindow();
  const PaintContext ctx{Font::Dialog(), DisplayScale(), focus, nullptr};
  PaintComboList(static_cast<const ComboBox&>(source), p, ctx, area.Extent());
}

}  // namespace csu::ui::render
