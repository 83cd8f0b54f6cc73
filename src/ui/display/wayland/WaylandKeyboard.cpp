/*
 * Turns the compositor's key codes into keys and typed text with xkbcommon, which is loaded at run
 * time. SetKeymap only stores the map's text; Ready compiles it when Key or Repeats first needs
 * it, so a process that gets no keys never pays for it. SetModifiers keeps the masks whether or
 * not a map exists, and Ready applies them to each newly compiled one. Key looks the symbol up,
 * translates it and, for presses, runs it through the compose state before falling back to the
 * character the key types by itself.
 */
#include "ui/display/wayland/WaylandKeyboard.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>

#include "ui/display/wayland/WaylandSonames.h"
#include "ui/graphics/RuntimeLibrary.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui::wayland {
namespace {

// Evdev key codes are the keymap's codes less 8.
constexpr uint32_t kEvdevOffset = 8;
// The real modifiers come first in every keymap, in the core protocol's
// order: Shift, Lock, Control, Mod1 (Alt), ... Mod5.
constexpr uint32_t kShiftMask = 1u << 0;
constexpr uint32_t kControlMask = 1u << 2;
constexpr uint32_t kAltMask = 1u << 3;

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

// The static keeps the outcome for the process, a null one included, so a library that failed to
// load is not tried again.
const Xkb* Library() {
  static const Xkb* xkb = LoadRuntimeLibrary<Xkb>(kXkbcommonSoname, [](void* l, Xkb& x) {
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
  // LC_ALL overrides LC_CTYPE, which overrides LANG; a variable set to nothing counts as unset.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return v;
  }
  return "C";
}

}  // namespace

// The xkbcommon objects behind a keyboard, owned here and made on demand, so each pointer may be
// null. The invariant is that keymap and state are replaced together: when state is set, keymap is
// the map it was made from.
struct WaylandKeyboard::State {
  const Xkb* xkb = nullptr;
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
  xkb_compose_table* composeTable = nullptr;
  xkb_compose_state* compose = nullptr;
  // Set at the first attempt, successful or not, so that a locale without a table is not looked up
  // again at each dead key.
  bool composeTried = false;
  std::string pending;  // a map not compiled yet
  bool hasPending = false;
  uint32_t mods[4] = {};  // depressed, latched, locked, group as last sent

  ~State() {
    // Without the library nothing can have been created, and there would be no functions to
    // release it with.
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

void WaylandKeyboard::SetKeymap(std::string_view text) {
  // The map arrives as a NUL-ended string; the copy makes sure of the end.
  const std::size_t end = text.find('\0');
  // A second map that arrives before the first was compiled simply replaces it.
  state_->pending.assign(text.data(), end == std::string_view::npos ? text.size() : end);
  state_->hasPending = true;
}

// Compiles a waiting map and tells whether keys can be read. It is const for its callers but
// changes what state_ points to. A failed map leaves the one before it in use, so the result can
// be true after an error.
bool WaylandKeyboard::Ready() const {
  State& s = *state_;
  if (!s.hasPending) return s.state != nullptr;
  // Cleared before the attempt, so a map that fails is reported once and not compiled again at
  // every key; only another SetKeymap brings a new try.
  s.hasPending = false;
  const std::string text = std::exchange(s.pending, std::string());
  auto fail = [&](const std::string& why) {
    if (onError)
      onError(why + (s.state != nullptr ? ": the last map stays" : ": keys are not read"));
    return s.state != nullptr;
  };
  if (s.xkb == nullptr) {
    s.xkb = Library();
    if (s.xkb == nullptr) return fail(std::string(kXkbcommonSoname) + " cannot be opened");
  }
  const Xkb& x = *s.xkb;
  if (s.context == nullptr) {
    s.context = x.contextNew(XKB_CONTEXT_NO_FLAGS);
    if (s.context == nullptr) return fail("no keyboard context could be made");
  }
  xkb_keymap* keymap = x.keymapNewFromString(s.context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) return fail("the compositor's keyboard map cannot be compiled");
  // Both new objects exist before the old ones are released below, which is what lets a failure
  // here keep the last map working.
  xkb_state* state = x.stateNew(keymap);
  if (state == nullptr) {
    x.keymapUnref(keymap);
    return fail("no keyboard state could be made");
  }
  if (s.state) x.stateUnref(s.state);
  if (s.keymap) x.keymapUnref(s.keymap);
  s.keymap = keymap;
  s.state = state;
  // A new state starts with no modifiers. The compositor may have sent them before the map was
  // compiled, so the stored ones are applied now; otherwise a held Shift would be missed.
  x.stateUpdateMask(s.state, s.mods[0], s.mods[1], s.mods[2], 0, 0, s.mods[3]);
  return true;
}

// Tells only of a compiled map and does not compile one: after the first SetKeymap it stays false
// until Ready has succeeded.
bool WaylandKeyboard::HasKeymap() const {
  return state_->state != nullptr;
}

void WaylandKeyboard::SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                                   uint32_t group) {
  State& s = *state_;
  s.mods[0] = depressed;
  s.mods[1] = latched;
  s.mods[2] = locked;
  s.mods[3] = group;
  // A map not compiled yet takes them when it is.
  if (!s.hasPending && s.state)
    s.xkb->stateUpdateMask(s.state, depressed, latched, locked, 0, 0, group);
}

Modifiers WaylandKeyboard::HeldModifiers() const {
  // Shift, Control and Alt (Mod1) are real modifiers, whose places in the
  // masks every keymap shares: read from the masks, a pointer's click needs
  // no keymap compiled.
  const State& s = *state_;
  // A modifier counts whether it is held, latched or locked. Depressed 0x1 with latched 0x4 gives
  // 0x5, Shift and Control; a locked 0x2, Caps Lock, sets none of the three.
  const uint32_t effective = s.mods[0] | s.mods[1] | s.mods[2];
  Modifiers m{};
  if (effective & kShiftMask) m = m | Modifiers::Shift;
  if (effective & kControlMask) m = m | Modifiers::Control;
  if (effective & kAltMask) m = m | Modifiers::Alt;
  return m;
}

bool WaylandKeyboard::Repeats(uint32_t evdevCode) const {
  const State& s = *state_;
  // Ready has to come first: it is what makes s.xkb and s.keymap valid.
  return Ready() && s.xkb->keymapKeyRepeats(s.keymap, evdevCode + kEvdevOffset) > 0;
}

void WaylandKeyboard::ResetCompose() {
  // Drops a half-typed sequence but keeps the table, so the next dead key starts a new one without
  // loading anything.
  if (state_->compose) state_->xkb->composeStateReset(state_->compose);
}

KeyResult WaylandKeyboard::Key(uint32_t evdevCode, bool press) {
  State& s = *state_;
  KeyResult r;
  if (!Ready()) return r;
  const Xkb& x = *s.xkb;
  // The evdev code 30, the A key on a US layout, is 38 in the keymap.
  const xkb_keycode_t code = evdevCode + kEvdevOffset;
  xkb_keysym_t sym = x.stateKeyGetOneSym(s.state, code);
  r.key = TranslateKeysym(sym, HeldModifiers());
  // Releases type nothing and must not reach the compose state, or each key would be fed to the
  // sequence twice.
  if (!press) return r;
  // Keys held with Control or Alt are commands: they neither type text nor take part in a compose
  // sequence.
  const bool plain = !HasModifier(r.key.modifiers, Modifiers::Control) &&
                     !HasModifier(r.key.modifiers, Modifiers::Alt);
  // The compose table (a locale's is half a megabyte) with the first key that
  // starts a sequence: the compose key or a dead key.
  const bool starts = sym == XKB_KEY_Multi_key || (sym >= XKB_KEY_dead_grave && sym <= 0xfe8f);
  if (plain && starts && !s.composeTried) {
    s.composeTried = true;
    // A locale without a compose table leaves compose sequences off.
    s.composeTable =
        x.composeTableNewFromLocale(s.context, ComposeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (s.composeTable) s.compose = x.composeStateNew(s.composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
  }
  // Feeding ignores modifier keys such as Shift, so pressing one in mid-sequence leaves the
  // sequence as it is and the code goes on to the plain lookup.
  if (s.compose != nullptr && plain &&
      x.composeStateFeed(s.compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (x.composeStateGetStatus(s.compose)) {
      case XKB_COMPOSE_COMPOSING:
        r.key.key = {};  // the sequence's keys type nothing of their own
        return r;
      case XKB_COMPOSE_CANCELLED:
        // The key that broke the sequence is swallowed with it; the reset lets the next key start
        // clean.
        x.composeStateReset(s.compose);
        r.key.key = {};
        return r;
      case XKB_COMPOSE_COMPOSED: {
        char utf8[64] = {};
        x.composeStateGetUtf8(s.compose, utf8, sizeof utf8);
        // The text has been copied to utf8 by now, and the reset readies the state for the next
        // sequence. A dead acute followed by e arrives here as one é in typed, with no key of its
        // own.
        x.composeStateReset(s.compose);
        Utf8Decoder decoder(utf8);
        for (char32_t c = 0; decoder.Next(c);) r.typed.push_back(c);
        r.key.key = {};
        return r;
      }
      case XKB_COMPOSE_NOTHING:
        // The key belongs to no sequence, so it types its own character below.
        break;
    }
  }
  if (plain) {
    // Zero means that the key types no character, as with the arrows, and typed stays empty.
    if (const uint32_t c = x.stateKeyGetUtf32(s.state, code); c != 0) r.typed.push_back(c);
  }
  return r;
}

}  // namespace csu::ui::wayland
