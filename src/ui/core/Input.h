#pragma once

#include <cstdint>

#include "ui/core/Types.h"

namespace csu::ui {

// Key codes of the UI layer. Letters and digits use their upper-case ASCII code
// (Key('A'), Key('7')); a presenter translates its native key symbols to these.
enum class Key : uint16_t {
  None = 0,
  Backspace = 0x08,
  Tab = 0x09,
  Enter = 0x0D,
  Escape = 0x1B,
  Space = 0x20,
  Left = 0x100,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1 = 0x120,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

constexpr Key LetterKey(char upper) {
  return static_cast<Key>(static_cast<unsigned char>(upper));
}

enum class Modifiers : uint8_t { None = 0, Shift = 1, Control = 2, Alt = 4 };

constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return static_cast<Modifiers>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasModifier(Modifiers set, Modifiers m) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(m)) != 0;
}

enum class MouseButton : uint8_t { Left = 1, Middle = 2, Right = 3 };

enum class InputKind : uint8_t {
  MouseDown,  // clickCount 2 makes it a double-click
  MouseUp,
  MouseMove,
  MouseLeave,  // the pointer left the top-level window
  KeyDown,
  KeyUp,
  Char,          // one typed character (codepoint), after its KeyDown
  Wheel,         // mouse wheel: wheel > 0 away from the user (scroll up)
  Close,         // the window manager's close box
  Activate,      // the window system made this top-level window the active one
  DismissPopup,  // the window system closed the open popup (ui/core/Popup.h)
  Resize,        // the user resized this top-level window to `size` (client area)
};

// One piece of user input as a presenter (or the test driver) delivers it.
// Positions are in the client coordinates of the top-level window named.
struct InputEvent {
  InputKind kind = InputKind::MouseMove;
  WindowHandle window = 0;  // top-level window the input belongs to
  Point position;
  MouseButton button = MouseButton::Left;
  int clickCount = 1;
  int wheel = 0;  // Wheel: notches
  Size size;      // Resize: the new client size
  Key key = Key::None;
  char32_t codepoint = 0;
  Modifiers modifiers = Modifiers::None;
};

}  // namespace csu::ui
