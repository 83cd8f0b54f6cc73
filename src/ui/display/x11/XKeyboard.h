#pragma once

// The UI layer's headers come before Xlib's, whose macros (None) would clash.
#include "ui/core/Input.h"

#include <X11/Xlib.h>

namespace csu::ui::x11 {

// A key press or release as the UI layer sees it: the key (Key{} for keys
// it has no code for), the modifiers held and the character typed (0 when the
// key types none, or when Control or Alt is held).
struct KeyTranslation {
  Key key{};
  Modifiers modifiers{};
  char32_t codepoint = 0;
};

// Modifier bits of an X event state.
Modifiers ModifiersFromState(unsigned int state);
// The UI key code of a key symbol (letters in either case give the upper-case code).
Key KeyFromKeysym(KeySym keysym);
// The character a key symbol types: Latin-1 and Unicode key symbols.
char32_t CodepointFromKeysym(KeySym keysym);
// Combines the three for a key symbol already looked up with the event's state.
KeyTranslation TranslateKeysym(KeySym keysym, unsigned int state);
// Looks the event up through the keyboard map (XLookupString) and translates it.
KeyTranslation TranslateKeyEvent(XKeyEvent& event);

}  // namespace csu::ui::x11
