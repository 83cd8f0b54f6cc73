/*
 * Input from a display takes one path here: TranslateKeysym joins the two lookups, key code and
 * character, and QueueKeyInput sends the result on as a key event followed by one event per typed
 * character. The translation functions keep no state. ClickCounter does: it compares each press
 * with the one before it, so one counter has to be given the presses in the order they happened.
 */
#include "ui/display/KeySymbols.h"

// The key symbols' numbers only: macros, no library. Wayland's keyboard
// maps (xkbcommon) use the same numbers.
#include "ui/core/EventLoop.h"

#include <X11/keysym.h>

namespace csu::ui {

Key KeyFromKeysym(KeySymbol keysym) {
  // LetterKey takes the upper-case character, so XK_c gives 'A' + 2 = 'C', the same key as XK_C.
  if (keysym >= XK_a && keysym <= XK_z) return LetterKey(static_cast<char>('A' + (keysym - XK_a)));
  if (keysym >= XK_A && keysym <= XK_Z) return LetterKey(static_cast<char>(keysym));
  if (keysym >= XK_0 && keysym <= XK_9) return LetterKey(static_cast<char>(keysym));
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return LetterKey(static_cast<char>('0' + (keysym - XK_KP_0)));
  if (keysym >= XK_F1 && keysym <= XK_F12) {
    // Relies on Key::F1 to Key::F12 being consecutive: XK_F3 is 2 past XK_F1 and becomes Key::F1 +
    // 2.
    return static_cast<Key>(static_cast<int>(Key::F1) + static_cast<int>(keysym - XK_F1));
  }
  switch (keysym) {
    case XK_BackSpace:
      return Key::Backspace;
    case XK_Tab:
    // XKB layouts commonly send this symbol for Shift+Tab; without it that combination would have
    // no key.
    case XK_ISO_Left_Tab:
    case XK_KP_Tab:
      return Key::Tab;
    case XK_Return:
    case XK_KP_Enter:
      return Key::Enter;
    case XK_Escape:
      return Key::Escape;
    case XK_space:
    case XK_KP_Space:
      return Key::Space;
    case XK_Left:
    case XK_KP_Left:
      return Key::Left;
    case XK_Right:
    case XK_KP_Right:
      return Key::Right;
    case XK_Up:
    case XK_KP_Up:
      return Key::Up;
    case XK_Down:
    case XK_KP_Down:
      return Key::Down;
    case XK_Home:
    case XK_KP_Home:
      return Key::Home;
    case XK_End:
    case XK_KP_End:
      return Key::End;
    case XK_Prior:
    case XK_KP_Prior:
      return Key::PageUp;
    case XK_Next:
    case XK_KP_Next:
      return Key::PageDown;
    case XK_Insert:
    case XK_KP_Insert:
      return Key::Insert;
    case XK_Delete:
    case XK_KP_Delete:
      return Key::Delete;
    default:
      return Key{};
  }
}

char32_t CodepointFromKeysym(KeySymbol keysym) {
  // In these two ranges the symbol's number is the character's code point; the gap leaves out the
  // control characters 0x7F to 0x9F.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
    return static_cast<char32_t>(keysym);
  }
  // Key symbols 0x01000000 + code point stand for any Unicode character.
  if (keysym >= 0x01000100 && keysym <= 0x0110FFFF)
    return static_cast<char32_t>(keysym - 0x01000000);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return static_cast<char32_t>('0' + (keysym - XK_KP_0));
  switch (keysym) {
    case XK_KP_Space:
      return U' ';
    case XK_KP_Decimal:
      return U'.';
    case XK_KP_Add:
      return U'+';
    case XK_KP_Subtract:
      return U'-';
    case XK_KP_Multiply:
      return U'*';
    case XK_KP_Divide:
      return U'/';
    case XK_EuroSign:
      return U'\u20AC';
    default:
      return 0;
  }
}

KeyTranslation TranslateKeysym(KeySymbol keysym, Modifiers modifiers) {
  KeyTranslation t;
  t.key = KeyFromKeysym(keysym);
  t.modifiers = modifiers;
  // With Control or Alt held the key is a shortcut, so the codepoint stays 0.
  if (!HasModifier(modifiers, Modifiers::Control) && !HasModifier(modifiers, Modifiers::Alt)) {
    t.codepoint = CodepointFromKeysym(keysym);
  }
  return t;
}

void QueueKeyInput(WindowHandle window, bool press, const KeyTranslation& key,
                   std::u32string_view typed) {
  // A key without a code queues no KeyDown or KeyUp, but a press of it can still queue its text
  // below.
  if (key.key != Key{}) {
    InputEvent input;
    input.kind = press ? InputKind::KeyDown : InputKind::KeyUp;
    input.window = window;
    input.key = key.key;
    input.modifiers = key.modifiers;
    QueueInput(input);
  }
  if (!press) return;
  for (char32_t c : typed) {
    if (c < 0x20 || c == 0x7F) continue;
    InputEvent input;
    input.kind = InputKind::Char;
    input.window = window;
    input.codepoint = c;
    input.modifiers = key.modifiers;
    QueueInput(input);
  }
}

int ClickCounter::Press(WindowHandle window, int button, uint32_t timeMs, Point at) {
  // The unsigned difference survives the clock's wrap: a press at 100 after one at 4294967196 is
  // 200 ms later.
  const bool again = button == button_ && window == window_ && timeMs - time_ <= kDoubleClickMs &&
                     std::abs(at.x - at_.x) <= kDoubleClickSlop &&
                     std::abs(at.y - at_.y) <= kDoubleClickSlop;
  // A pair is used up once counted, so three quick presses give 1, 2, 1 and a fourth gives 2.
  count_ = again && count_ == 1 ? 2 : 1;
  button_ = button;
  time_ = timeMs;
  at_ = at;
  window_ = window;
  return count_;
}

}  // namespace csu::ui
