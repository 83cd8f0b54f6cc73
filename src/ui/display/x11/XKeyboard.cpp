/*
 * Turns a key code and the modifier state of a key event into a key symbol, from a copy of the
 * server's keyboard map. Load fetches that copy and works out from the modifier map which state
 * bits mean Num Lock and the group switch, and what Lock does. Lookup loads on first use, takes
 * the key's row through SymbolsOf, and leaves the choice within the row to ChooseKeysym, which
 * needs no connection.
 */
#include "ui/display/x11/XKeyboard.h"

#include <algorithm>
#include <cstdlib>

#include "ui/display/x11/XConnection.h"

// The key symbols' numbers only: macros, no library.
#include <X11/keysym.h>

namespace csu::ui::x11 {
namespace {

// Upper and lower case of a key symbol: ASCII, Latin-1, and the Unicode key
// symbols of the Latin, Greek and Cyrillic letters.
void CasesOf(KeySymbol keysym, KeySymbol& lower, KeySymbol& upper) {
  lower = upper = keysym;
  if (keysym >= XK_A && keysym <= XK_Z) {
    lower = keysym + (XK_a - XK_A);
  } else if (keysym >= XK_a && keysym <= XK_z) {
    upper = keysym - (XK_a - XK_A);
  } else if (keysym >= XK_Agrave && keysym <= XK_Thorn && keysym != XK_multiply) {
    // The multiplication sign lies among the capitals and the division sign among the small
    // letters, so both tests leave them out.
    lower = keysym + (XK_agrave - XK_Agrave);
  } else if (keysym >= XK_agrave && keysym <= XK_thorn && keysym != XK_division) {
    upper = keysym - (XK_agrave - XK_Agrave);
  } else if (keysym >= 0x01000100 && keysym <= 0x0100FFFF) {
    // These symbols are the code point plus 0x01000000: 0x01000414 becomes 0x414, pairs with
    // 0x434, and goes back as 0x01000434.
    const char32_t c = keysym - 0x01000000;
    char32_t lo = c;
    char32_t up = c;
    // The code points left out have no partner beside them, so they stand for both cases.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x178 && c != 0x17F) {
      // Latin Extended-A: pairs, upper case first (odd from 0x139 to 0x148 and 0x179 up).
      const bool oddUpper = (c >= 0x139 && c <= 0x148) || c >= 0x179;
      // 0x100 is even and a capital, with 0x101 as its small letter; in the odd runs 0x139 goes
      // with 0x13A.
      const bool isUpper = oddUpper ? (c % 2 == 1) : (c % 2 == 0);
      if (isUpper) {
        lo = c + 1;
      } else {
        up = c - 1;
      }
    } else if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) {
      lo = c + 0x20;
    } else if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) {
      up = c - 0x20;
    } else if (c >= 0x410 && c <= 0x42F) {
      lo = c + 0x20;
    } else if (c >= 0x430 && c <= 0x44F) {
      up = c - 0x20;
    } else if (c >= 0x400 && c <= 0x40F) {
      lo = c + 0x50;
    } else if (c >= 0x450 && c <= 0x45F) {
      up = c - 0x50;
    }
    lower = lo + 0x01000000;
    upper = up + 0x01000000;
  }
}

bool IsKeypad(KeySymbol keysym) {
  return (keysym >= XK_KP_Space && keysym <= XK_KP_Equal) ||
         (keysym >= 0x11000000 && keysym <= 0x1100FFFF);  // vendors' keypad symbols
}

}  // namespace

// Mod1 counts as Alt whichever keys the server has put on it; Lock and the other bits are dropped.
Modifiers ModifiersFromState(unsigned int state) {
  Modifiers m = Modifiers{};
  if (state & XCB_MOD_MASK_SHIFT) m = m | Modifiers::Shift;
  if (state & XCB_MOD_MASK_CONTROL) m = m | Modifiers::Control;
  if (state & XCB_MOD_MASK_1) m = m | Modifiers::Alt;
  return m;
}

KeyTranslation TranslateKeysym(KeySymbol keysym, unsigned int state) {
  return ui::TranslateKeysym(keysym, ModifiersFromState(state));
}

KeySymbol ChooseKeysym(std::span<const KeySymbol> symbols, unsigned int state,
                       const KeyboardModes& modes) {
  // Trailing empty entries do not count; one symbol stands for both groups,
  // and a second group is there only with a third symbol.
  std::size_t count = symbols.size();
  while (count > 0 && symbols[count - 1] == 0) --count;
  // Index of the group's first symbol: three symbols with the switch on give first = symbols[2]
  // and no second.
  std::size_t group = 0;
  if ((state & modes.modeSwitch) != 0 && count > 2) group = 2;
  const KeySymbol first = group < count ? symbols[group] : 0;
  KeySymbol second = group + 1 < count ? symbols[group + 1] : 0;
  KeySymbol lower = first;
  KeySymbol upper = first;
  if (second == 0) {
    // A single symbol with two cases gives both.
    CasesOf(first, lower, upper);
    second = upper;
  } else {
    lower = first;
  }
  const bool shift = (state & XCB_MOD_MASK_SHIFT) != 0;
  // The Lock bit counts only if Load found a Caps Lock or Shift Lock key on that modifier.
  const bool lock = (state & XCB_MOD_MASK_LOCK) != 0 && modes.lock != KeyboardModes::Lock::Off;
  const bool capsLock = lock && modes.lock == KeyboardModes::Lock::Caps;
  const bool shiftLock = lock && modes.lock == KeyboardModes::Lock::Shift;
  KeySymbol chosen = 0;
  // For a key with KP_Home and KP_7, Num Lock gives KP_7, and Shift with it KP_Home. This goes
  // before the Lock cases, so Caps Lock changes nothing here.
  if ((state & modes.numLock) != 0 && IsKeypad(second)) {
    chosen = shift || shiftLock ? lower : second;
  } else if (!shift && !lock) {
    chosen = lower;
  } else if (!shift && capsLock) {
    // Caps Lock capitalises the unshifted symbol, so a key with 1 and ! still gives 1.
    KeySymbol l = 0;
    CasesOf(lower, l, chosen);
  } else if (shift && capsLock) {
    KeySymbol l = 0;
    CasesOf(second, l, chosen);
  } else {
    chosen = second;
  }
  return chosen == XK_VoidSymbol ? 0 : chosen;
}

void XKeyboardMap::Load() {
  // Set before anything can fail, so that Lookup does not ask again for each key; the tables then
  // stay empty and keys give 0.
  loaded_ = true;
  symbols_.clear();
  modes_ = {};
  if (connection_.IsLost()) return;
  xcb_connection_t* c = connection_.Conn();
  const xcb_setup_t* setup = xcb_get_setup(c);
  minCode_ = setup->min_keycode;
  const int codes = setup->max_keycode - setup->min_keycode + 1;
  // Both requests go out before either reply is awaited, which saves a round trip.
  auto keyboardCookie =
      xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(codes));
  auto modifierCookie = xcb_get_modifier_mapping(c);
  if (auto* reply = xcb_get_keyboard_mapping_reply(c, keyboardCookie, nullptr)) {
    perCode_ = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    symbols_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
    std::free(reply);
  }
  auto* reply = xcb_get_modifier_mapping_reply(c, modifierCookie, nullptr);
  // The symbols stay usable without the modifier map; only Num Lock, Lock and the group switch
  // have no effect.
  if (reply == nullptr) return;
  // Points into the reply, which must therefore outlive the loops.
  const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply);
  const int perModifier = reply->keycodes_per_modifier;
  bool caps = false;
  bool shiftLock = false;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < perModifier; ++i) {
      const xcb_keycode_t code = keys[modifier * perModifier + i];
      if (code == 0) continue;
      for (KeySymbol sym : SymbolsOf(code)) {
        // Row n of the map belongs to state bit n: Num Lock in row 4 gives 0x10. Row 1 is Lock.
        const auto bit = static_cast<uint16_t>(1u << modifier);
        if (sym == XK_Num_Lock) modes_.numLock |= bit;
        if (sym == XK_Mode_switch) modes_.modeSwitch |= bit;
        if (modifier == 1 && sym == XK_Caps_Lock) caps = true;
        if (modifier == 1 && sym == XK_Shift_Lock) shiftLock = true;
      }
    }
  }
  modes_.lock = caps        ? KeyboardModes::Lock::Caps
                : shiftLock ? KeyboardModes::Lock::Shift
                            : KeyboardModes::Lock::Off;
  std::free(reply);
}

// The span points into symbols_, so it holds only until the next Load. With minCode_ 8 and
// perCode_ 7, code 38 starts at 210.
std::span<const KeySymbol> XKeyboardMap::SymbolsOf(xcb_keycode_t code) const {
  const std::size_t at =
      static_cast<std::size_t>(code - minCode_) * static_cast<std::size_t>(perCode_);
  if (code < minCode_ || perCode_ == 0 || at + static_cast<std::size_t>(perCode_) > symbols_.size())
    return {};
  return {symbols_.data() + at, static_cast<std::size_t>(perCode_)};
}

KeySymbol XKeyboardMap::Lookup(xcb_keycode_t code, unsigned int state) {
  if (!loaded_) Load();
  return ChooseKeysym(SymbolsOf(code), state, modes_);
}

}  // namespace csu::ui::x11
