#pragma once

#include <cstdint>
#include <string_view>

#include "ui/core/Input.h"
#include "ui/core/Types.h"

namespace csu::ui {

// What the presenters share of their input: key symbols (the numbering X11
// and xkbcommon have in common) turned into the UI layer's keys and
// characters, the events queued for a key, and double-click detection. Every
// presenter's input reaches the UI layer through these and QueueInput.

using KeySymbol = uint32_t;

// A key press or release as the UI layer sees it: the key (Key{} for keys
// it has no code for), the modifiers held and the character typed (0 when the
// key types none, or when Control or Alt is held).
struct KeyTranslation {
  Key key{};
  Modifiers modifiers{};
  char32_t codepoint = 0;
};

// The UI key code of a key symbol (letters in either case give the upper-case code).
Key KeyFromKeysym(KeySymbol keysym);
// The character a key symbol types: Latin-1 and Unicode key symbols.
char32_t CodepointFromKeysym(KeySymbol keysym);
// Both, for a key symbol looked up with the modifiers held.
KeyTranslation TranslateKeysym(KeySymbol keysym, Modifiers modifiers);

// Queues a key's KeyDown or KeyUp for a top-level window and, for a press,
// the characters it typed (control characters left out).
void QueueKeyInput(WindowHandle window, bool press, const KeyTranslation& key,
                   std::u32string_view typed);

// Counts presses of the same button at the same place: a second one within
// kDoubleClickMs and kDoubleClickSlop pixels is a double-click (2).
class ClickCounter {
 public:
  static constexpr uint32_t kDoubleClickMs = 500;
  static constexpr int kDoubleClickSlop = 4;
  int Press(WindowHandle window, int button, uint32_t timeMs, Point at);

 private:
  int button_ = 0;
  uint32_t time_ = 0;
  Point at_;
  WindowHandle window_ = 0;
  int count_ = 0;
};

}  // namespace csu::ui
