/*
 * Sends keys and pointer events to the compositor through its virtual keyboard and virtual pointer
 * protocols, whose interface tables are written out here. The constructor connects, binds the
 * globals, uploads a US keyboard map and taps one key; it returns early when a step it checks
 * fails. Type turns text into calls of Tap, which finds the key in that same map and sends the
 * modifiers around it, and Click is built from MoveTo and Press. The requests share one connection
 * and one running time stamp, and Settle gives the compositor time to act on them.
 */
#include "WaylandInput.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace csu::testing {
namespace {

// The two protocols' requests as their XML describes them; their events are
// none that the tests need.
extern const wl_interface kVirtualKeyboard;
// Declared ahead because the managers' type tables point at both interfaces before these are
// defined.
extern const wl_interface kVirtualPointer;

// One entry for each argument of the signature "on": the seat is the object (o), the keyboard the
// new id (n).
const wl_interface* kKeyboardManagerTypes[] = {&wl_seat_interface, &kVirtualKeyboard};
const wl_message kKeyboardManagerRequests[] = {
    {"create_virtual_keyboard", "on", kKeyboardManagerTypes}};
const wl_interface kKeyboardManager = {"zwp_virtual_keyboard_manager_v1", 1, 1,
                                       kKeyboardManagerRequests,          0, nullptr};

// For messages without objects or new ids. libwayland looks up one entry per argument, so the
// table must be as long as the longest of these signatures, the five of motion_absolute.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
// In the signatures u is an unsigned integer, i a signed one, f a fixed-point number and h a file
// descriptor.
const wl_message kKeyboardRequests[] = {{"keymap", "uhu", kNoTypes},
                                        {"key", "uuu", kNoTypes},
                                        {"modifiers", "uuuu", kNoTypes},
                                        {"destroy", "", kNoTypes}};
const wl_interface kVirtualKeyboard = {"zwp_virtual_keyboard_v1", 1, 4,
                                       kKeyboardRequests,         0, nullptr};

const wl_interface* kPointerManagerTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_message kPointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", kPointerManagerTypes}, {"destroy", "", kNoTypes}};
const wl_interface kPointerManager = {"zwlr_virtual_pointer_manager_v1", 1, 2,
                                      kPointerManagerRequests,           0, nullptr};

// A request's place in this table is its opcode, so the order must stay that of the protocol, and
// the 9 in kVirtualPointer must match the number of entries.
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes}};
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 9,
                                      kPointerRequests,          0, nullptr};

// Indexes into kPointerRequests: button is its third entry, hence 2.
enum PointerRequest : uint32_t {
  kMotionAbsolute = 1,
  kButton = 2,
  kFrame = 4,
  kPointerDestroy = 8
};
enum KeyboardRequest : uint32_t { kKeymap = 0, kKey = 1, kModifiers = 2, kKeyboardDestroy = 3 };

}  // namespace

// The listeners' callbacks; data is the WaylandInput that the constructor, or Global for the
// output, passed when adding the listener.
struct WaylandInputRegistry {
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t) {
    auto& in = *static_cast<WaylandInput*>(data);
    const std::string_view i = interface;
    auto bind = [&](const wl_interface* iface) {
      return static_cast<wl_proxy*>(wl_registry_bind(registry, name, iface, 1));
    };
    // With several seats or outputs, the first one announced is kept.
    if (i == "wl_seat" && in.seat_ == nullptr) in.seat_ = bind(&wl_seat_interface);
    if (i == "wl_output" && in.output_ == nullptr) {
      // Version 2, not the 1 of bind: the output's done and scale events exist only from there on.
      in.output_ =
          static_cast<wl_proxy*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
      // libwayland keeps the pointer to the listener, not a copy, so it must outlive this call.
      static const wl_output_listener listener = {Geometry, Mode, Done, Scale};
      wl_output_add_listener(reinterpret_cast<wl_output*>(in.output_), &listener, &in);
    }
    if (i == kKeyboardManager.name) in.keyboardManager_ = bind(&kKeyboardManager);
    if (i == kPointerManager.name) in.pointerManager_ = bind(&kPointerManager);
  }
  static void Remove(void*, wl_registry*, uint32_t) {}
  // The pointer's absolute positions are taken on the output's size.
  static void Mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto& in = *static_cast<WaylandInput*>(data);
    // An output may list modes it does not use; only the current one counts.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
      in.width_ = width;
      in.height_ = height;
    }
  }
  static void Geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                       const char*, int32_t) {}
  static void Done(void*, wl_output*) {}
  static void Scale(void* data, wl_output*, int32_t factor) {
    // MoveTo divides by the scale, so it must never be 0.
    static_cast<WaylandInput*>(data)->scale_ = factor > 0 ? factor : 1;
  }
};

WaylandInput::WaylandInput() {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) return;
  wl_registry* registry = wl_display_get_registry(display_);
  static const wl_registry_listener listener = {WaylandInputRegistry::Global,
                                                WaylandInputRegistry::Remove};
  wl_registry_add_listener(registry, &listener, this);
  // The first round trip brings the globals, which Global binds; the second brings the events of
  // the output bound during the first.
  wl_display_roundtrip(display_);
  wl_display_roundtrip(display_);
  wl_registry_destroy(registry);
  if (seat_ == nullptr || keyboardManager_ == nullptr || pointerManager_ == nullptr) return;

  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names = {"evdev", "pc105", "us", "", "compose:ralt"};
  keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap_ == nullptr) return;
  // The map gives a modifier's index, the request takes a bit mask: index 2 becomes 4.
  shiftMask_ = 1u << xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
  controlMask_ = 1u << xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CTRL);
  char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
  // The size of an XKB map sent to the compositor counts its closing NUL.
  const std::size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) {
    std::free(text);
    return;
  }
  std::free(text);

  // Opcode 0 of either manager creates the device. The nullptr at the end holds the place of the
  // new id, which libwayland fills in.
  pointer_ = wl_proxy_marshal_flags(pointerManager_, 0, &kVirtualPointer, 1, 0, seat_, nullptr);
  keyboard_ = wl_proxy_marshal_flags(keyboardManager_, 0, &kVirtualKeyboard, 1, 0, seat_, nullptr);
  wl_proxy_marshal_flags(keyboard_, kKeymap, nullptr, 1, 0, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                         static_cast<uint32_t>(size));
  // libwayland duplicated the descriptor when it queued the request, so this one can go.
  close(fd);
  wl_display_roundtrip(display_);
  // The seat's first key only makes this keyboard the seat's and comes to
  // the focused window as held at its enter: a key that means nothing.
  Tap(XKB_KEY_Shift_L);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

WaylandInput::~WaylandInput() {
  // The constructor may have stopped at any step, so each member is tested before it is released.
  // The destroy flag frees the proxy together with sending its request.
  if (keyboard_)
    wl_proxy_marshal_flags(keyboard_, kKeyboardDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
  if (pointer_)
    wl_proxy_marshal_flags(pointer_, kPointerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
  for (wl_proxy* p : {keyboardManager_, pointerManager_, seat_, output_}) {
    if (p) wl_proxy_destroy(p);
  }
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
  if (display_) {
    // Makes sure the compositor has handled the destroy requests before the connection closes.
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
  }
}

void WaylandInput::Settle() {
  // The round trip ends when the compositor has processed the requests; the pause leaves the
  // client under test time to react.
  wl_display_roundtrip(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

// Searches the first layout from the lowest keycode up, level 0 (plain) before level 1 (with
// Shift). Returns false, with code and shifted untouched, when neither level of any key has the
// symbol.
bool WaylandInput::KeyOf(xkb_keysym_t sym, uint32_t& code, bool& shifted) const {
  for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap_); k <= xkb_keymap_max_keycode(keymap_);
       ++k) {
    for (xkb_level_index_t level = 0; level < 2; ++level) {
      const xkb_keysym_t* syms = nullptr;
      const int n = xkb_keymap_key_get_syms_by_level(keymap_, k, 0, level, &syms);
      for (int i = 0; i < n; ++i) {
        if (syms[i] == sym) {
          // XKB keycodes are the evdev codes plus 8: the A key is 38 here and 30 in the request.
          code = k - 8;
          shifted = level == 1;
          return true;
        }
      }
    }
  }
  return false;
}

void WaylandInput::Key(uint32_t code, bool press) {
  // The time stamp is a counter, not a clock: it grows by one with each key, motion or button.
  wl_proxy_marshal_flags(keyboard_, kKey, nullptr, 1, 0, time_++, code,
                         press ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void WaylandInput::Modifiers(uint32_t depressed) {
  // The three zeros are the latched and locked modifiers and the layout group.
  wl_proxy_marshal_flags(keyboard_, kModifiers, nullptr, 1, 0, depressed, 0u, 0u, 0u);
}

void WaylandInput::Tap(xkb_keysym_t sym, bool shift, bool control) {
  uint32_t code = 0;
  bool shifted = false;
  // A symbol that the map lacks is passed over without a sign to the caller.
  if (!Ok() || !KeyOf(sym, code, shifted)) return;
  // Shift is also added when the symbol needs it: "A" sits on level 1 of its key, so Tap presses
  // Shift for it unasked.
  const uint32_t mods = (shift || shifted ? shiftMask_ : 0) | (control ? controlMask_ : 0);
  uint32_t shiftCode = 0, controlCode = 0;
  bool unused = false;
  if (mods & shiftMask_) KeyOf(XKB_KEY_Shift_L, shiftCode, unused);
  if (mods & controlMask_) KeyOf(XKB_KEY_Control_L, controlCode, unused);
  // A code still 0 means that this modifier is not wanted. The modifier keys go down before the
  // key and come up after it, and the mask is sent separately, before the key and again as 0 at
  // the end.
  if (shiftCode) Key(shiftCode, true);
  if (controlCode) Key(controlCode, true);
  if (mods) Modifiers(mods);
  Key(code, true);
  Key(code, false);
  if (controlCode) Key(controlCode, false);
  if (shiftCode) Key(shiftCode, false);
  if (mods) Modifiers(0);
  Settle();
}

void WaylandInput::Type(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = static_cast<unsigned char>(utf8[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The first byte keeps only its payload bits, and each following byte adds six: C3 A9 gives 3,
    // then 3 * 64 + 0x29 = 0xE9, which is é.
    c &= extra ? (0x3F >> extra) : 0x7F;
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    i += 1 + extra;
    Tap(xkb_utf32_to_keysym(c));
  }
}

// x and y are in logical units, so the extent sent with them is too: at scale 2 a mode 2560 wide
// gives 1280, and x 640 is the middle.
void WaylandInput::MoveTo(int x, int y, bool settle) {
  if (!Ok()) return;
  wl_proxy_marshal_flags(pointer_, kMotionAbsolute, nullptr, 1, 0, time_++,
                         static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                         static_cast<uint32_t>(width_ / scale_),
                         static_cast<uint32_t>(height_ / scale_));
  // The frame closes the group of pointer events, so that they are taken together.
  wl_proxy_marshal_flags(pointer_, kFrame, nullptr, 1, 0);
  // Without settling the request is only sent off, so a caller can follow it up at once.
  settle ? Settle() : (void)wl_display_flush(display_);
}

void WaylandInput::Press(bool down, bool settle) {
  if (!Ok()) return;
  wl_proxy_marshal_flags(pointer_, kButton, nullptr, 1, 0, time_++, BTN_LEFT,
                         down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  wl_proxy_marshal_flags(pointer_, kFrame, nullptr, 1, 0);
  settle ? Settle() : (void)wl_display_flush(display_);
}

void WaylandInput::Click(int x, int y) {
  MoveTo(x, y);
  // Only flushed, so the release follows without a pause and the two make one short click.
  Press(true, false);
  Press(false);
}

}  // namespace csu::testing
