/*
 * Puts an invisible input-only child over the host's window, so pointer presses and movements land
 * on it, and turns X events into verdicts for the caller. Attach checks that the host exists and
 * builds the cover, Classify then sorts each event by the window it was reported on, and the
 * destructor undoes both the cover and the event selection. Once Classify has seen the host
 * destroyed, gone_ makes the other methods send nothing more for that window.
 */
#include "ui/display/x11/XHostWindow.h"

#include <cstdlib>

namespace csu::ui::x11 {
namespace {

constexpr uint32_t kCoverMask =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
// Larger than any window: a child is clipped to its parent, so the cover
// keeps covering the host however it is resized.
constexpr uint16_t kCoverSize = 16384;

// Replaces this client's whole mask on the window rather than adding to it, so passing NO_EVENT
// ends the selection.
void SelectInput(xcb_connection_t* c, xcb_window_t window, uint32_t mask) {
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

}  // namespace

std::unique_ptr<XHostWindow> XHostWindow::Attach(XConnection& connection, xcb_window_t host) {
  if (host == 0 || connection.IsLost()) return nullptr;
  xcb_connection_t* c = connection.Conn();
  XErrorTrap trap(connection);
  // Waiting for this reply proves the host exists before anything is created; a wrong id gives
  // null here.
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, host), nullptr);
  if (attributes == nullptr) return nullptr;
  std::free(attributes);
  // Our selection on a window of another client is our own; the host's stays.
  SelectInput(c, host, XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  // The presses end here and are not passed on to the host's window.
  const uint32_t values[] = {kCoverMask, kCoverMask};
  const xcb_window_t cover = xcb_generate_id(c);
  // An input-only window must have depth 0 and no border. The values follow the order of the mask
  // bits: the event mask first, then the do-not-propagate mask.
  xcb_create_window(c, 0, cover, host, 0, 0, kCoverSize, kCoverSize, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK | XCB_CW_DONT_PROPAGATE, values);
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(c, cover, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_map_window(c, cover);
  // The requests above return no status of their own; Result waits for the server and reports the
  // first refusal. Cleanup needs a new trap because the cover may not exist, and destroying it
  // would then be an error too.
  if (trap.Result() != kSuccess) {
    XErrorTrap cleanup(connection);
    xcb_destroy_window(c, cover);
    SelectInput(c, host, XCB_EVENT_MASK_NO_EVENT);
    return nullptr;
  }
  return std::unique_ptr<XHostWindow>(new XHostWindow(connection, host, cover));
}

XHostWindow::XHostWindow(XConnection& connection, xcb_window_t host, xcb_window_t cover)
    : connection_(connection), host_(host), cover_(cover) {}

XHostWindow::~XHostWindow() {
  // The server destroys a child with its parent, so a gone host leaves no cover to remove.
  if (gone_ || connection_.IsLost()) return;
  // The host may have destroyed its window in the meantime.
  XErrorTrap trap(connection_);
  xcb_destroy_window(connection_.Conn(), cover_);
  SelectInput(connection_.Conn(), host_, XCB_EVENT_MASK_NO_EVENT);
  trap.Result();
}

bool XHostWindow::ScreenArea(Rect& area) const {
  if (gone_ || connection_.IsLost()) return false;
  xcb_connection_t* c = connection_.Conn();
  // Both requests go out before either reply is awaited, which costs one round trip instead of
  // two.
  auto geometryCookie = xcb_get_geometry(c, host_);
  auto translateCookie = xcb_translate_coordinates(c, host_, connection_.Root(), 0, 0);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
  xcb_translate_coordinates_reply_t* origin =
      xcb_translate_coordinates_reply(c, translateCookie, nullptr);
  const bool ok = geometry != nullptr && origin != nullptr;
  // The geometry's own x and y are relative to the parent, often a window manager's frame: a host
  // at (4, 24) in a frame at (100, 50) has its origin at (104, 74). On failure area stays
  // untouched.
  if (ok) area = {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
  std::free(geometry);
  std::free(origin);
  return ok;
}

void XHostWindow::ReturnFocus() {
  if (gone_ || connection_.IsLost()) return;
  xcb_connection_t* c = connection_.Conn();
  XErrorTrap trap(connection_);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, host_), nullptr);
  // The server refuses focus for a window that is not viewable; the trap covers a host unmapped
  // between this check and the request.
  if (attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, host_, XCB_CURRENT_TIME);
  std::free(attributes);
  trap.Result();
}

XHostWindow::Event XHostWindow::Classify(const xcb_generic_event_t& event) {
  const uint8_t type = EventType(event);
  xcb_window_t w = 0;
  switch (type) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
      // Button and motion events share one layout, so one cast serves all three.
      w = reinterpret_cast<const xcb_button_press_event_t&>(event).event;
      break;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
      w = reinterpret_cast<const xcb_focus_in_event_t&>(event).event;
      break;
    case XCB_DESTROY_NOTIFY:
      w = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).event;
      break;
    case XCB_UNMAP_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
      // Structure events name the window they were selected on in the same place.
      w = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).event;
      break;
    default:
      return Event::NotTheHosts;
  }
  // Only the press counts as refused, so a click with its release and movements asks for the
  // dialog once.
  if (w == cover_) return type == XCB_BUTTON_PRESS ? Event::Refused : Event::Other;
  if (w != host_) return Event::NotTheHosts;
  switch (type) {
    case XCB_FOCUS_IN: {
      // The pointer's own focus events (focus on the root) are no keyboard input.
      const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
      if (focus.mode == XCB_NOTIFY_MODE_GRAB || focus.mode == XCB_NOTIFY_MODE_UNGRAB ||
          focus.detail == XCB_NOTIFY_DETAIL_POINTER) {
        return Event::Other;
      }
      return Event::Refused;
    }
    case XCB_DESTROY_NOTIFY:
      if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window != host_)
        return Event::Other;
      // From here on the id is dead, and the server may give it to another window.
      gone_ = true;
      return Event::Destroyed;
    default:
      return Event::Other;
  }
}

}  // namespace csu::ui::x11
