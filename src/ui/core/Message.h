#pragma once

#include <cstdint>

#include "ui/core/Input.h"
#include "ui/core/Types.h"

namespace csu::ui {

// The one message shape: what a window procedure receives and what Send/Post carry.
struct Message {
  uint32_t id = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};

// Message ids of the UI layer. Applications use ids from FirstApplication up to
// 0xBFFF for their own private messages; registered messages come from
// FirstRegistered to LastRegistered.
namespace msg {
inline constexpr uint32_t Create = 1;      // sent once the window is in the tree
inline constexpr uint32_t Destroy = 2;     // sent before the window and its children go
inline constexpr uint32_t InitDialog = 3;  // sent to a dialog after its controls exist
inline constexpr uint32_t Command = 4;     // wParam: MakeCommand(id, code); lParam: source
inline constexpr uint32_t Notify = 5;      // wParam: control id; lParam: NotifyEvent*
inline constexpr uint32_t Close = 6;       // the close box or the driver's Close
inline constexpr uint32_t Help = 7;        // wParam: handle of the window named; lParam: its id
inline constexpr uint32_t Timer = 8;       // wParam: timer id
inline constexpr uint32_t Paint = 9;       // painting pass for a top-level window
inline constexpr uint32_t SetFocus = 10;   // wParam: window that lost the focus
inline constexpr uint32_t KillFocus = 11;  // wParam: window that gains the focus (or 0)
inline constexpr uint32_t MouseDown = 12;  // wParam: PackMouse; lParam: PackPoint (local)
inline constexpr uint32_t MouseUp = 13;
inline constexpr uint32_t MouseMove = 14;
inline constexpr uint32_t DoubleClick = 15;  // second press of a double-click
inline constexpr uint32_t KeyDown = 16;      // wParam: Key; lParam: Modifiers
inline constexpr uint32_t KeyUp = 17;
inline constexpr uint32_t Char = 18;  // wParam: codepoint; lParam: Modifiers
inline constexpr uint32_t CaptureLost = 19;
inline constexpr uint32_t ColorRequest = 20;   // to a control's parent; wParam: ControlColors*
inline constexpr uint32_t ShowChanged = 21;    // wParam: 1 shown, 0 hidden
inline constexpr uint32_t EnableChanged = 22;  // wParam: 1 enabled, 0 disabled
inline constexpr uint32_t Scroll = 23;         // a control scrolled its content
inline constexpr uint32_t Activate = 24;       // wParam: 1 activated, 0 deactivated
inline constexpr uint32_t MouseLeave = 25;
inline constexpr uint32_t Wheel = 26;  // wParam: notches (signed, > 0 up); lParam: PackPoint
// The wheel turned with Shift held: as Wheel, sideways (> 0 towards the left).
inline constexpr uint32_t WheelSideways = 27;
// The window system closed the window's open popup (ui/core/Popup.h).
inline constexpr uint32_t PopupDismissed = 28;
// Sent to a top-level window whose size changed; lParam: PackPoint(width, height).
inline constexpr uint32_t SizeChanged = 29;
inline constexpr uint32_t FirstApplication = 0x1000;
inline constexpr uint32_t FirstRegistered = 0xC000;
inline constexpr uint32_t LastRegistered = 0xFFFF;
}  // namespace msg

// What a control tells its parent.
enum class Notification : uint16_t {
  None = 0,
  Clicked,            // button pressed; also commands 1 and 2 from Enter and Escape
  DoubleClicked,      // list item double-clicked
  SelectionChanged,   // list, drop-down list or tab selection changed by the user
  SelectionChanging,  // tab control, before the change: answer 1 vetoes it
  EditChanged,        // edit text changed, by the user or by the program
  FocusGained,
  FocusLost,      // related = the window that gains the focus (0 when none)
  Delta,          // up-down, before its position changes: nonzero answer keeps the position
  Scrolled,       // trackbar position changed by the user (position)
  MouseMoved,     // mouse moved over a control with style::ReportMouseMove
  DropDown,       // drop-down list opened
  CloseUp,        // drop-down list closed
  HeaderClicked,  // list view column title clicked (position: the column)
};

// The details of a notification; carried by msg::Notify (sent, never posted).
struct NotifyEvent {
  WindowHandle source = 0;  // 0 for commands from the keyboard
  int controlId = 0;
  Notification code = Notification::None;
  WindowHandle related = 0;  // FocusLost: the window that gains the focus
  int position = 0;          // Delta: current position; Scrolled: new position; tab: index
  int delta = 0;             // Delta: the requested step
  Point point;               // MouseMoved: position in the control
};

// Colours a control asks its parent for before it paints (0xRRGGBB values).
struct ControlColors {
  bool textSet = false;
  uint32_t text = 0;
  bool backgroundSet = false;
  uint32_t background = 0xFFFFFF;
};

constexpr WParam MakeCommand(int id, Notification code) {
  return (static_cast<WParam>(static_cast<uint16_t>(code)) << 16) |
         static_cast<WParam>(static_cast<uint16_t>(id));
}
constexpr int CommandId(const Message& m) {
  return static_cast<int>(m.wParam & 0xFFFFu);
}
constexpr Notification CommandCode(const Message& m) {
  return static_cast<Notification>((m.wParam >> 16) & 0xFFFFu);
}
inline Message CommandMessage(int id, Notification code = Notification::Clicked,
                              WindowHandle source = 0) {
  return {msg::Command, MakeCommand(id, code), static_cast<LParam>(source)};
}

constexpr LParam PackPoint(Point p) {
  return static_cast<LParam>((static_cast<uint64_t>(static_cast<uint32_t>(p.y)) << 32) |
                             static_cast<uint32_t>(p.x));
}
constexpr Point UnpackPoint(LParam l) {
  auto v = static_cast<uint64_t>(l);
  return {static_cast<int>(static_cast<int32_t>(v & 0xFFFFFFFFu)),
          static_cast<int>(static_cast<int32_t>(v >> 32))};
}
constexpr WParam PackMouse(MouseButton b, Modifiers m) {
  return static_cast<WParam>(b) | (static_cast<WParam>(m) << 8);
}
constexpr MouseButton MouseButtonOf(WParam w) {
  return static_cast<MouseButton>(w & 0xFF);
}

}  // namespace csu::ui
