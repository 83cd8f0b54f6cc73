/*
 * Turns the control rectangles of a dialog template into pixels at one scale and gathers a line of
 * text for each layout problem. A first pass tests each control by itself: its place in the
 * dialog, then its text against the room RoomFor leaves it. A second pass compares the controls in
 * pairs and drops the overlaps that OverlapIsMeant accepts. Problems therefore come in template
 * order, with the overlaps last, and the tests rely on that order.
 */
#include "LayoutCheck.h"

#include <algorithm>
#include <sstream>

#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Static.h"
#include "ui/core/Style.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/graphics/TextLayout.h"

namespace csu::testing {

using ui::ControlClass;
using ui::ControlTemplate;
using ui::Rect;

namespace {

// The kind is a number held in the masked bits, not a flag of its own, so it has to be masked out
// and compared whole.
uint32_t Kind(const ControlTemplate& c, uint32_t mask) {
  return c.style & mask;
}

bool IsGroupBox(const ControlTemplate& c) {
  return c.cls == ControlClass::Button &&
         Kind(c, ui::style::ButtonKindMask) == ui::style::ButtonGroupBox;
}

// Controls that other controls are laid on: frames and the tab control.
bool IsContainer(const ControlTemplate& c) {
  if (c.cls == ControlClass::TabControl) return true;
  if (c.cls == ControlClass::Static && Kind(c, ui::style::StaticKindMask) == ui::style::StaticFrame)
    return true;
  // Both flags are needed: an edit that is only disabled or only read-only counts as a field, and
  // controls laid on it are reported.
  return c.cls == ControlClass::Edit && (c.style & ui::style::Disabled) &&
         (c.style & ui::style::EditReadOnly);
}

// Shared edges count as inside, so a control may fill its container exactly.
bool Contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

// Controls that only touch do not overlap: with a from x 0 to 10 and b starting at 10, the test 10
// < 10 fails.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// Whether the layout means a and b to overlap.
bool OverlapIsMeant(const ControlTemplate& ca, const Rect& a, const ControlTemplate& cb,
                    const Rect& b) {
  // Either control may be the outer one, whatever their order in the template, so the second pass
  // swaps the roles.
  for (int pass = 0; pass < 2; ++pass) {
    const ControlTemplate& outerT = pass ? cb : ca;
    const Rect& outer = pass ? b : a;
    const Rect& inner = pass ? a : b;
    if (IsContainer(outerT) && Contains(outer, inner)) return true;
    // Inside a group box, or on its top edge (a check box that titles the group).
    if (IsGroupBox(outerT) &&
        Contains({outer.x, outer.y - inner.height, outer.width, outer.height + inner.height},
                 inner)) {
      // The box was stretched upward by the height of the inner control. With a box from y 10 to
      // 50 and a check box from 6 to 16, the stretched box runs from 0 to 50 and holds it.
      return true;
    }
  }
  return false;
}

std::string Name(const ControlTemplate& c) {
  std::ostringstream s;
  s << "control " << c.id;
  if (!c.text.empty()) s << " \"" << c.text << "\"";
  return s.str();
}

// The room a control gives its text: width for one line, and whether it wraps.
struct TextRoom {
  int width = 0;
  int height = 0;
  bool wraps = false;
  bool checked = false;  // false: the control shows no template text
};

// The result starts as unchecked, and each early return leaves it so; CheckLayout then skips the
// text. This covers empty texts, icon buttons, and classes other than statics and buttons.
TextRoom RoomFor(const ControlTemplate& c, const Rect& r, int s) {
  TextRoom room{r.width, r.height, false, false};
  if (c.text.empty()) return room;
  if (c.cls == ControlClass::Static) {
    // Kinds numbered above StaticRight are not measured as text.
    if (Kind(c, ui::style::StaticKindMask) > ui::style::StaticRight) return room;
    room.wraps = !(c.style & ui::style::StaticNoWrap);
    room.checked = true;
    return room;
  }
  if (c.cls != ControlClass::Button || (c.style & ui::style::ButtonIcon)) return room;
  room.checked = true;
  room.wraps = (c.style & ui::style::ButtonMultiLine) != 0;
  switch (Kind(c, ui::style::ButtonKindMask)) {
    case ui::style::ButtonPush:
    case ui::style::ButtonDefaultPush:
      // Default frame and the raised edge on each side.
      room.width -= 6 * s;
      room.height -= 6 * s;
      break;
    case ui::style::ButtonGroupBox:
      room.width -= 12 * s;
      // A title takes one line, even if the multi-line style is set.
      room.wraps = false;
      break;
    default:  // check boxes and radio buttons: the box and the gap before the text
      // At scale 2 a check box 100 pixels wide keeps 100 - 34 = 66 for its text.
      room.width -= 17 * s;
      break;
  }
  return room;
}

}  // namespace

std::vector<std::string> CheckLayout(const ui::DialogTemplate& dialog, int scale,
                                     const ui::TextMetrics& metrics) {
  std::vector<std::string> problems;
  auto report = [&](const std::string& what) {
    std::ostringstream s;
    s << "dialog " << dialog.id << " at scale " << scale << ": " << what;
    problems.push_back(s.str());
  };
  const ui::DialogUnits units(scale);
  const Rect client{0, 0, units.ToPixelsX(dialog.rect.width), units.ToPixelsY(dialog.rect.height)};
  std::vector<Rect> rects;
  // Kept in the order of the controls, because both passes use one index for the two lists.
  for (const ControlTemplate& c : dialog.controls) rects.push_back(units.ToPixels(c.rect));

  const int lineHeight = metrics.LineHeight(scale);
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlTemplate& c = dialog.controls[i];
    const Rect& r = rects[i];
    if (!Contains(client, r)) report(Name(c) + " lies outside the dialog");

    const TextRoom room = RoomFor(c, r, scale);
    if (!room.checked) continue;
    if (room.wraps) {
      // Explicit line breaks and wrapping, all lines inside the rectangle.
      const auto lines = ui::WrapText(metrics, c.text, room.width, scale);
      const int needed = static_cast<int>(lines.size()) * lineHeight;
      bool tooWide = false;
      for (const auto& line : lines) tooWide |= metrics.TextWidth(line, scale) > room.width;
      if (tooWide || needed > room.height) {
        // A line that is too wide is reported in the same words, so "needs 2 lines, room for 3"
        // means that the width failed. The max keeps a zero line height from dividing.
        report(Name(c) + " needs " + std::to_string(lines.size()) + " lines, room for " +
               std::to_string(room.height / std::max(1, lineHeight)));
      }
    } else {
      // A control with one line does not break its text, so the parts are joined again and
      // measured as a whole.
      std::string oneLine;
      for (std::string_view part : ui::SplitLines(c.text)) oneLine.append(part);
      const int width = metrics.TextWidth(oneLine, scale);
      if (width > room.width) {
        report(Name(c) + " is " + std::to_string(width) + " pixels wide, room for " +
               std::to_string(room.width));
      }
      // This uses the full rectangle, not the room, so the frame of a push button is not taken off
      // here.
      if (lineHeight > r.height) report(Name(c) + " is lower than one line of text");
    }
  }

  for (std::size_t i = 0; i < rects.size(); ++i) {
    // Starting after i visits each pair once and names the earlier control first.
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (rects[i].IsEmpty() || rects[j].IsEmpty() || !Overlap(rects[i], rects[j])) continue;
      if (OverlapIsMeant(dialog.controls[i], rects[i], dialog.controls[j], rects[j])) continue;
      report(Name(dialog.controls[i]) + " overlaps " + Name(dialog.controls[j]));
    }
  }
  return problems;
}

}  // namespace csu::testing
