#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/display/KeySymbols.h"

namespace csu::ui::wayland {

// One key of the compositor's keyboard as the UI layer sees it: the key and
// its modifiers, and what it typed (empty while a compose sequence goes on).
struct KeyResult {
  KeyTranslation key;
  std::u32string typed;
};

// The compositor's keyboard map, the modifiers held and the compose sequence
// in progress, through xkbcommon (opened at run time with the first map).
class WaylandKeyboard {
 public:
  WaylandKeyboard();
  ~WaylandKeyboard();
  WaylandKeyboard(const WaylandKeyboard&) = delete;
  WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

  // A new keymap in the text format, compiled when a key or the modifiers
  // are first needed (compiling takes milliseconds: not before the first
  // frame). When xkbcommon is missing or cannot compile it, the previous map
  // stays (or none) and onError hears why, once for each map.
  void SetKeymap(std::string_view text);
  std::function<void(const std::string&)> onError;
  bool HasKeymap() const;
  void SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  // A key press or release (the compositor's key code, evdev numbering);
  // presses go through the compose table of the locale.
  KeyResult Key(uint32_t evdevCode, bool press);
  // Whether holding the key repeats it.
  bool Repeats(uint32_t evdevCode) const;
  Modifiers HeldModifiers() const;
  // A compose sequence in progress ends (the keyboard left our windows).
  void ResetCompose();

 private:
  struct State;
  // Compiles the map waiting, if any; false when there is no usable map.
  bool Ready() const;
  std::unique_ptr<State> state_;
};

}  // namespace csu::ui::wayland
