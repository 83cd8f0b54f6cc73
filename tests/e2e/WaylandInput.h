#pragma once

// A user at a Wayland compositor, for the end-to-end tests: a client of its
// own on the compositor's virtual-keyboard and virtual-pointer protocols
// (wlroots' zwp_virtual_keyboard_v1 and zwlr_virtual_pointer_v1), with a US
// keyboard map whose right Alt is the compose key. It stays connected, so the
// seat keeps one keyboard for the whole test. Positions are on the output, in
// its logical units (as sway's tree gives them).

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>
#include <string_view>

struct wl_display;
struct wl_proxy;

namespace csu::testing {

class WaylandInput {
 public:
  WaylandInput();
  ~WaylandInput();
  WaylandInput(const WaylandInput&) = delete;
  WaylandInput& operator=(const WaylandInput&) = delete;
  bool Ok() const { return keyboard_ != nullptr && pointer_ != nullptr; }

  // Types text: each character by the key (and Shift) the map gives it.
  void Type(std::string_view utf8);
  // Presses and releases a key symbol with modifiers held ("Shift", "Control").
  void Tap(xkb_keysym_t sym, bool shift = false, bool control = false);
  void Click(int x, int y);
  // settle false: sent at once, without waiting for the compositor (for measurements).
  void MoveTo(int x, int y, bool settle = true);
  // The left button down or up where the pointer is.
  void Press(bool down, bool settle = true);

 private:
  bool KeyOf(xkb_keysym_t sym, uint32_t& code, bool& shifted) const;
  void Key(uint32_t code, bool press);
  void Modifiers(uint32_t depressed);
  void Settle();

  wl_display* display_ = nullptr;
  wl_proxy* seat_ = nullptr;
  wl_proxy* output_ = nullptr;
  wl_proxy* keyboardManager_ = nullptr;
  wl_proxy* pointerManager_ = nullptr;
  wl_proxy* keyboard_ = nullptr;
  wl_proxy* pointer_ = nullptr;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  uint32_t shiftMask_ = 0;
  uint32_t controlMask_ = 0;
  uint32_t time_ = 1;
  int width_ = 1280;  // the output's mode
  int height_ = 960;
  int scale_ = 1;

  friend struct WaylandInputRegistry;
};

}  // namespace csu::testing
