#pragma once

#include "ui/controls/ScrollBarGeometry.h"
#include "ui/core/Types.h"
#include "ui/render/ClassicLook.h"

namespace csu::ui {

class Static;
class Button;
class Edit;
class ComboBox;
class ListBox;
class ListView;
class UpDown;
class Trackbar;
class TabControl;
struct ControlColors;

namespace render {

// Each paints one control in its own client coordinates (the painter's origin
// is the control's top-left corner, clipped to it). colors are the parent's
// answer to the control's colour request.
void PaintStatic(const Static& c, Painter& p, const PaintContext& ctx, const ControlColors& colors);
// The edge of a frame static (StaticKind::Frame).
void PaintStaticFrame(const Static& c, Painter& p, int scale);
void PaintButton(const Button& c, Painter& p, const PaintContext& ctx);
void PaintEdit(const Edit& c, Painter& p, const PaintContext& ctx, const ControlColors& colors);
void PaintComboBox(const ComboBox& c, Painter& p, const PaintContext& ctx);
// The open list, with its top-left corner at the painter's origin.
void PaintComboList(const ComboBox& c, Painter& p, const PaintContext& ctx, const Size& size);
void PaintListBox(const ListBox& c, Painter& p, const PaintContext& ctx);
// The header, the rows that show (only those are asked for their cells) and the scroll bar.
void PaintListView(const ListView& c, Painter& p, const PaintContext& ctx);
void PaintUpDown(const UpDown& c, Painter& p, const PaintContext& ctx);
void PaintTrackbar(const Trackbar& c, Painter& p, const PaintContext& ctx);
void PaintTabControl(const TabControl& c, Painter& p, const PaintContext& ctx);

// A scroll bar, vertical or horizontal, with its parts where g puts them
// (the control's own geometry, so that it is hit where it is painted); the
// pressed arrow is drawn pushed in.
void PaintScrollBar(Painter& p, const ScrollBarGeometry& g, bool disabled, int scale,
                    ScrollBarPart pressed = ScrollBarPart::None);
// A vertical scroll bar in r: arrow buttons at both ends and a thumb showing
// `visible` of `total` items from `first` on (ScrollBarGeometry places the
// parts); the pressed arrow is drawn pushed in.
void PaintVerticalScrollBar(Painter& p, const Rect& r, int first, int visible, int total,
                            bool disabled, int scale, ScrollBarPart pressed = ScrollBarPart::None);
// Breadth of a scroll bar at scale 1.
inline constexpr int kScrollBarWidth = ScrollBarGeometry::kWidth;

}  // namespace render
}  // namespace csu::ui
