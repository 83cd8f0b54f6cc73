/*
 * Owns and fetches selection texts through one hidden window, which serves both as the owner of
 * what is offered and as the target of what is requested. Offer stores a text and claims the
 * selection; HandleEvent then passes other clients' requests to Answer and notes when ownership is
 * lost. Request either answers from the stored text or asks the owner, whose reply reaches Receive
 * through HandleEvent, so the event loop must pass selection events on. One request is open at a
 * time, held in done_ and the pending fields.
 */
#include "ui/display/x11/XSelection.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "ui/graphics/Utf8.h"

namespace csu::ui::x11 {
namespace {

// count is in units of format, not bytes: four atoms at format 32 are count 4.
void ChangeProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                    int format, const void* data, std::size_t count) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, static_cast<uint8_t>(format),
                      static_cast<uint32_t>(count), data);
}

}  // namespace

XSelection::XSelection(XConnection& connection) : connection_(connection) {
  // Without a connection window_ stays 0, which Offer and Request take as having no means to reach
  // the server.
  if (connection_.IsLost()) return;
  xcb_connection_t* c = connection_.Conn();
  window_ = xcb_generate_id(c);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // The protocol demands depth 0 and no border for an input-only window. It needs no mapping to
  // own a selection or receive a property.
  xcb_create_window(c, 0, window_, connection_.Root(), -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
}

XSelection::~XSelection() {
  if (window_ != 0 && !connection_.IsLost()) xcb_destroy_window(connection_.Conn(), window_);
}

// Null for a selection other than these two, which makes Offer do nothing and Offered give
// nullopt.
std::string* XSelection::Slot(xcb_atom_t selection) {
  if (selection == XCB_ATOM_PRIMARY) return &primary_;
  if (selection == connection_.Atoms().clipboard) return &clipboard_;
  return nullptr;
}

const std::string* XSelection::Slot(xcb_atom_t selection) const {
  return const_cast<XSelection*>(this)->Slot(selection);
}

void XSelection::Offer(xcb_atom_t selection, std::string utf8, xcb_timestamp_t time) {
  std::string* slot = Slot(selection);
  if (slot == nullptr || window_ == 0 || connection_.IsLost()) return;
  *slot = std::move(utf8);
  xcb_connection_t* c = connection_.Conn();
  // The server silently ignores a claim whose time is older than the selection's last change, so
  // only asking for the owner afterwards tells whether it worked.
  xcb_set_selection_owner(c, window_, selection, time);
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const bool owns = reply != nullptr && reply->owner == window_;
  std::free(reply);
  (selection == XCB_ATOM_PRIMARY ? ownsPrimary_ : ownsClipboard_) = owns;
}

std::optional<std::string> XSelection::Offered(xcb_atom_t selection) const {
  // Any selection but PRIMARY reads the clipboard's flag here; the null slot below rejects those
  // that are neither.
  const bool owns = selection == XCB_ATOM_PRIMARY ? ownsPrimary_ : ownsClipboard_;
  const std::string* slot = Slot(selection);
  if (!owns || slot == nullptr) return std::nullopt;
  return *slot;
}

// done may run before this returns: for our own text, or with nullopt when the server cannot be
// asked.
void XSelection::Request(xcb_atom_t selection, xcb_timestamp_t time, Done done) {
  if (auto own = Offered(selection)) {
    done(std::move(own));
    return;
  }
  if (window_ == 0 || connection_.IsLost()) {
    done(std::nullopt);
    return;
  }
  // An earlier open request's callback is dropped without being called.
  done_ = std::move(done);
  pendingSelection_ = selection;
  pendingTarget_ = connection_.Atoms().utf8String;
  // Kept because Receive may have to repeat the request for another target with the same time.
  pendingTime_ = time;
  xcb_convert_selection(connection_.Conn(), window_, selection, pendingTarget_,
                        connection_.Atoms().transferProperty, time);
  connection_.Flush();
}

bool XSelection::HandleEvent(const xcb_generic_event_t& event) {
  switch (EventType(event)) {
    case XCB_SELECTION_REQUEST: {
      const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
      if (request.owner != window_) return false;
      Answer(request);
      return true;
    }
    case XCB_SELECTION_CLEAR: {
      const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
      // The stored text stays, but once the flag is cleared Offered no longer gives it out.
      if (clear.owner != window_) return false;
      if (clear.selection == XCB_ATOM_PRIMARY) ownsPrimary_ = false;
      if (clear.selection == connection_.Atoms().clipboard) ownsClipboard_ = false;
      return true;
    }
    case XCB_SELECTION_NOTIFY: {
      const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
      if (notify.requestor != window_) return false;
      Receive(notify);
      return true;
    }
    default:
      return false;
  }
}

void XSelection::Answer(const xcb_selection_request_event_t& request) {
  xcb_connection_t* c = connection_.Conn();
  const XAtoms& a = connection_.Atoms();
  // An event is sent as 32 bytes, whatever its type's size.
  union {
    xcb_selection_notify_event_t event;
    char bytes[32];
  } reply{};
  reply.event.response_type = XCB_SELECTION_NOTIFY;
  reply.event.requestor = request.requestor;
  reply.event.selection = request.selection;
  reply.event.target = request.target;
  reply.event.time = request.time;
  // Old clients leave the property empty and mean the target's name.
  const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
  // The answer starts as a refusal; a branch below names the property only after writing it. An
  // unknown target or a lost selection therefore still gets a reply, and the requestor does not
  // wait in vain.
  reply.event.property = XCB_ATOM_NONE;

  auto text = Offered(request.selection);
  if (text) {
    // The property goes on another client's window, which may be gone by now. The trap's result
    // turns such a failure into a refusal.
    XErrorTrap trap(connection_);
    // Lists the targets the branches below can serve; a new branch needs its atom here too.
    if (request.target == a.targets) {
      const xcb_atom_t targets[] = {a.targets, a.utf8String, XCB_ATOM_STRING, a.text};
      ChangeProperty(c, request.requestor, property, XCB_ATOM_ATOM, 32, targets, 4);
      reply.event.property = property;
    } else if (request.target == a.utf8String || request.target == a.text) {
      ChangeProperty(c, request.requestor, property, a.utf8String, 8, text->data(), text->size());
      reply.event.property = property;
    } else if (request.target == XCB_ATOM_STRING) {
      // STRING is Latin-1: keep the characters it can hold.
      std::string latin1;
      // 0xC3 0xA9 becomes (0x03 << 6) | 0x29 = 0xE9. A longer sequence gives one '?' at its first
      // byte, and its continuation bytes, 0x80 to 0xBF, add nothing.
      for (std::size_t i = 0; i < text->size(); ++i) {
        const auto b = static_cast<unsigned char>((*text)[i]);
        if (b < 0x80) {
          latin1.push_back(static_cast<char>(b));
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text->size()) {
          latin1.push_back(static_cast<char>(((b & 0x03) << 6) |
                                             (static_cast<unsigned char>((*text)[++i]) & 0x3F)));
        } else if (b >= 0xC0) {
          latin1.push_back('?');
        }
      }
      ChangeProperty(c, request.requestor, property, XCB_ATOM_STRING, 8, latin1.data(),
                     latin1.size());
      reply.event.property = property;
    }
    if (trap.Result() != kSuccess) reply.event.property = XCB_ATOM_NONE;
  }
  // Sent after the property is written, because the requestor reads it as soon as this event
  // arrives. With an empty mask the event goes to the client that created the window. Its failure
  // changes nothing, so the result is dropped.
  XErrorTrap trap(connection_);
  xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reply.bytes);
  trap.Result();
}

void XSelection::Receive(const xcb_selection_notify_event_t& notify) {
  // A late answer with no request open is ignored.
  if (!done_) return;
  xcb_connection_t* c = connection_.Conn();
  const XAtoms& a = connection_.Atoms();
  if (notify.property == XCB_ATOM_NONE) {
    // The owner cannot give UTF-8: ask once more for Latin-1.
    if (pendingTarget_ == a.utf8String) {
      // Changing the target also marks the retry as used: a second refusal falls through to
      // nullopt.
      pendingTarget_ = XCB_ATOM_STRING;
      xcb_convert_selection(c, window_, pendingSelection_, XCB_ATOM_STRING, a.transferProperty,
                            pendingTime_);
      connection_.Flush();
      return;
    }
    // done_ is emptied before the call because the callback may start a new Request, and clearing
    // it afterwards would wipe that one.
    auto done = std::exchange(done_, nullptr);
    done(std::nullopt);
    return;
  }
  std::optional<std::string> text;
  // Edits hold short texts; 64 KiB is far more than any of them accepts.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 1, window_, notify.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 16384),
      nullptr);
  // A missing property or a format other than 8 leaves text empty, so the callback gets nullopt.
  // The request's length counts 4-byte units: 16384 of them are 64 KiB.
  if (reply != nullptr && reply->format == 8) {
    const auto* data = static_cast<const unsigned char*>(xcb_get_property_value(reply));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    if (reply->type == XCB_ATOM_STRING) {
      std::string utf8;
      for (std::size_t i = 0; i < count; ++i) {
        // STRING is Latin-1: each byte is the code point of its character.
        AppendUtf8(utf8, data[i]);
      }
      text = std::move(utf8);
    } else if (reply->type == a.utf8String || reply->type == a.text) {
      text = std::string(reinterpret_cast<const char*>(data), count);
    }
  }
  std::free(reply);
  auto done = std::exchange(done_, nullptr);
  done(std::move(text));
}

}  // namespace csu::ui::x11
