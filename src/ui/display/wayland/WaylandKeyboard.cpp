#include "ui/display/wayland/WaylandKeyboard.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>
#include <cstdlib>

#include "ui/graphics/RuntimeLibrary.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui::wayland {
namespace {

// Evdev key codes are the keymap's codes less 8.
constexpr uint32_t kEvdevOffset = 8;

struct Xkb {
  xkb_context* (*contextNew)(xkb_context_flags);
  void (*contextUnref)(xkb_context*);
  xkb_keymap* (*keymapNewFromString)(xkb_context*, const char*, xkb_keymap_format,
                                     xkb_keymap_compile_flags);
  void (*keymapUnref)(xkb_keymap*);
  int (*keymapKeyRepeats)(xkb_keymap*, xkb_keycode_t);
  xkb_state* (*stateNew)(xkb_keymap*);
  void (*stateUnref)(xkb_state*);
  xkb_state_component (*stateUpdateMask)(xkb_state*, xkb_mod_mask_t, xkb_mod_mask_t, xkb_mod_mask_t,
                                         xkb_layout_index_t, xkb_layout_index_t,
                                         xkb_layout_index_t);
  xkb_keysym_t (*stateKeyGetOneSym)(xkb_state*, xkb_keycode_t);
  uint32_t (*stateKeyGetUtf32)(xkb_state*, xkb_keycode_t);
  int (*stateModNameIsActive)(xkb_state*, const char*, xkb_state_component);
  xkb_compose_table* (*composeTableNewFromLocale)(xkb_context*, const char*,
                                                  xkb_compose_compile_flags);
  void (*composeTableUnref)(xkb_compose_table*);
  xkb_compose_state* (*composeStateNew)(xkb_compose_table*, xkb_compose_state_flags);
  void (*composeStateUnref)(xkb_compose_state*);
  xkb_compose_feed_result (*composeStateFeed)(xkb_compose_state*, xkb_keysym_t);
  void (*composeStateReset)(xkb_compose_state*);
  xkb_compose_status (*composeStateGetStatus)(xkb_compose_state*);
  int (*composeStateGetUtf8)(xkb_compose_state*, char*, size_t);
  xkb_keysym_t (*composeStateGetOneSym)(xkb_compose_state*);
};

const Xkb* Library() {
  static const Xkb* xkb = LoadRuntimeLibrary<Xkb>("libxkbcommon.so.0", [](void* l, Xkb& x) {
    return FindRuntimeFunction(l, x.contextNew, "xkb_context_new") &&
           FindRuntimeFunction(l, x.contextUnref, "xkb_context_unref") &&
           FindRuntimeFunction(l, x.keymapNewFromString, "xkb_keymap_new_from_string") &&
           FindRuntimeFunction(l, x.keymapUnref, "xkb_keymap_unref") &&
           FindRuntimeFunction(l, x.keymapKeyRepeats, "xkb_keymap_key_repeats") &&
           FindRuntimeFunction(l, x.stateNew, "xkb_state_new") &&
           FindRuntimeFunction(l, x.stateUnref, "xkb_state_unref") &&
           FindRuntimeFunction(l, x.stateUpdateMask, "xkb_state_update_mask") &&
           FindRuntimeFunction(l, x.stateKeyGetOneSym, "xkb_state_key_get_one_sym") &&
           FindRuntimeFunction(l, x.stateKeyGetUtf32, "xkb_state_key_get_utf32") &&
           FindRuntimeFunction(l, x.stateModNameIsActive, "xkb_state_mod_name_is_active") &&
           FindRuntimeFunction(l, x.composeTableNewFromLocale,
                               "xkb_compose_table_new_from_locale") &&
           FindRuntimeFunction(l, x.composeTableUnref, "xkb_compose_table_unref") &&
           FindRuntimeFunction(l, x.composeStateNew, "xkb_compose_state_new") &&
           FindRuntimeFunction(l, x.composeStateUnref, "xkb_compose_state_unref") &&
           FindRuntimeFunction(l, x.composeStateFeed, "xkb_compose_state_feed") &&
           FindRuntimeFunction(l, x.composeStateReset, "xkb_compose_state_reset") &&
           FindRuntimeFunction(l, x.composeStateGetStatus, "xkb_compose_state_get_status") &&
           FindRuntimeFunction(l, x.composeStateGetUtf8, "xkb_compose_state_get_utf8") &&
           FindRuntimeFunction(l, x.composeStateGetOneSym, "xkb_compose_state_get_one_sym");
  });
  return xkb;
}

// The locale whose compose table applies, as the C library chooses it.
const char* ComposeLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return v;
  }
  return "C";
}

}  // namespace

struct WaylandKeyboard::State {
  const Xkb* xkb = nullptr;
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
  xkb_compose_table* composeTable = nullptr;
  xkb_compose_state* compose = nullptr;

  ~State() {
    if (xkb == nullptr) return;
    if (compose) xkb->composeStateUnref(compose);
    if (composeTable) xkb->composeTableUnref(composeTable);
    if (state) xkb->stateUnref(state);
    if (keymap) xkb->keymapUnref(keymap);
    if (context) xkb->contextUnref(context);
  }
};

WaylandKeyboard::WaylandKeyboard() : state_(std::make_unique<State>()) {}
WaylandKeyboard::~WaylandKeyboard() = default;

bool WaylandKeyboard::SetKeymap(std::string_view text, std::string& error) {
  State& s = *state_;
  if (s.xkb == nullptr) {
    s.xkb = Library();
    if (s.xkb == nullptr) {
      error = "libxkbcommon.so.0 cannot be opened";
      return false;
    }
  }
  const Xkb& x = *s.xkb;
  if (s.context == nullptr) {
    s.context = x.contextNew(XKB_CONTEXT_NO_FLAGS);
    if (s.context == nullptr) {
      error = "no keyboard context could be made";
      return false;
    }
    // A locale without a compose table leaves compose sequences off.
    s.composeTable =
        x.composeTableNewFromLocale(s.context, ComposeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (s.composeTable) s.compose = x.composeStateNew(s.composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
  }
  // The map arrives as a NUL-ended string; the copy makes sure of the end.
  const std::string copy(text.data(),
                         text.find('\0') == std::string_view::npos ? text.size() : text.find('\0'));
  xkb_keymap* keymap = x.keymapNewFromString(s.context, copy.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) {
    error = "the compositor's keyboard map cannot be compiled";
    return false;
  }
  xkb_state* state = x.stateNew(keymap);
  if (state == nullptr) {
    x.keymapUnref(keymap);
    error = "no keyboard state could be made";
    return false;
  }
  if (s.state) x.stateUnref(s.state);
  if (s.keymap) x.keymapUnref(s.keymap);
  s.keymap = keymap;
  s.state = state;
  return true;
}

bool WaylandKeyboard::HasKeymap() const {
  return state_->state != nullptr;
}

void WaylandKeyboard::SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                                   uint32_t group) {
  if (state_->state)
    state_->xkb->stateUpdateMask(state_->state, depressed, latched, locked, 0, 0, group);
}

Modifiers WaylandKeyboard::HeldModifiers() const {
  const State& s = *state_;
  Modifiers m{};
  if (s.state == nullptr) return m;
  auto active = [&](const char* name) {
    return s.xkb->stateModNameIsActive(s.state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  if (active(XKB_MOD_NAME_SHIFT)) m = m | Modifiers::Shift;
  if (active(XKB_MOD_NAME_CTRL)) m = m | Modifiers::Control;
  if (active(XKB_MOD_NAME_ALT)) m = m | Modifiers::Alt;
  return m;
}

bool WaylandKeyboard::Repeats(uint32_t evdevCode) const {
  const State& s = *state_;
  return s.keymap != nullptr && s.xkb->keymapKeyRepeats(s.keymap, evdevCode + kEvdevOffset) > 0;
}

void WaylandKeyboard::ResetCompose() {
  if (state_->compose) state_->xkb->composeStateReset(state_->compose);
}

KeyResult WaylandKeyboard::Key(uint32_t evdevCode, bool press) {
  State& s = *state_;
  KeyResult r;
  if (s.state == nullptr) return r;
  const Xkb& x = *s.xkb;
  const xkb_keycode_t code = evdevCode + kEvdevOffset;
  xkb_keysym_t sym = x.stateKeyGetOneSym(s.state, code);
  r.key = TranslateKeysym(sym, HeldModifiers());
  if (!press) return r;
  const bool plain = !HasModifier(r.key.modifiers, Modifiers::Control) &&
                     !HasModifier(r.key.modifiers, Modifiers::Alt);
  if (s.compose != nullptr && plain &&
      x.composeStateFeed(s.compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (x.composeStateGetStatus(s.compose)) {
      case XKB_COMPOSE_COMPOSING:
        r.key.key = {};  // the sequence's keys type nothing of their own
        return r;
      case XKB_COMPOSE_CANCELLED:
        x.composeStateReset(s.compose);
        r.key.key = {};
        return r;
      case XKB_COMPOSE_COMPOSED: {
        char utf8[64] = {};
        x.composeStateGetUtf8(s.compose, utf8, sizeof utf8);
        x.composeStateReset(s.compose);
        Utf8Decoder decoder(utf8);
        for (char32_t c = 0; decoder.Next(c);) r.typed.push_back(c);
        r.key.key = {};
        return r;
      }
      case XKB_COMPOSE_NOTHING:
        break;
    }
  }
  if (plain) {
    if (const uint32_t c = x.stateKeyGetUtf32(s.state, code); c != 0) r.typed.push_back(c);
  }
  return r;
}

}  // namespace csu::ui::wayland
