#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ui/core/Input.h"
#include "ui/display/KeySymbols.h"
#include "ui/display/x11/XcbApi.h"

namespace csu::ui::x11 {

class XConnection;

// Modifier bits of an X event state.
Modifiers ModifiersFromState(unsigned int state);
// TranslateKeysym with the modifiers of an X event state.
KeyTranslation TranslateKeysym(KeySymbol keysym, unsigned int state);

// What the modifier map makes of the modifier bits: which bits are Num Lock
// and Mode switch, and whether Lock is Caps Lock, Shift Lock or nothing.
struct KeyboardModes {
  enum class Lock { Off, Caps, Shift };  // Off: Lock is bound to neither
  uint16_t numLock = 0;
  uint16_t modeSwitch = 0;
  Lock lock = Lock::Caps;
};

// The key symbol a key's list of symbols gives in this state, by the core
// protocol's rules: Mode switch chooses the second group where there is one,
// Num Lock the keypad symbol, Shift the second symbol, Caps Lock the upper
// case. 0 (no symbol) when the list gives none.
KeySymbol ChooseKeysym(std::span<const KeySymbol> symbols, unsigned int state,
                       const KeyboardModes& modes);

// The server's keyboard map and modifier map, read at the first key and
// again after the server says either changed.
class XKeyboardMap {
 public:
  explicit XKeyboardMap(XConnection& connection) : connection_(connection) {}
  // The key symbol of a key event's code and state.
  KeySymbol Lookup(xcb_keycode_t code, unsigned int state);
  // A MappingNotify event: the maps are read again now, while the keys
  // that follow it are likely still to have the new meaning.
  void Changed() { Load(); }

 private:
  void Load();
  std::span<const KeySymbol> SymbolsOf(xcb_keycode_t code) const;

  XConnection& connection_;
  bool loaded_ = false;
  int minCode_ = 0;
  int perCode_ = 0;
  std::vector<KeySymbol> symbols_;
  KeyboardModes modes_;
};

}  // namespace csu::ui::x11
