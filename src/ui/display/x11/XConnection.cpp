#include "ui/display/x11/XConnection.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace csu::ui::x11 {

std::unique_ptr<XConnection> XConnection::Open(const char* name) {
  // A missing DISPLAY means there is no screen to use.
  if (name == nullptr) {
    const char* env = std::getenv("DISPLAY");
    if (env == nullptr || *env == '\0') return nullptr;
  }
  if (!LoadXcbLibraries()) return nullptr;
  int screen = 0;
  xcb_connection_t* conn = xcb_connect(name, &screen);
  if (conn == nullptr) return nullptr;
  if (xcb_connection_has_error(conn) != 0) {
    xcb_disconnect(conn);
    return nullptr;
  }
  return std::unique_ptr<XConnection>(new XConnection(conn, screen, name ? name : ""));
}

XConnection::XConnection(xcb_connection_t* conn, int screen, std::string name)
    : conn_(conn), name_(std::move(name)), screen_(screen) {
  fd_ = xcb_get_file_descriptor(conn_);
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screen_ && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem > 0) {
    const xcb_screen_t& s = *it.data;
    root_ = s.root;
    visual_ = s.root_visual;
    width_ = s.width_in_pixels;
    height_ = s.height_in_pixels;
    ReadPixelFormat(*setup, s);
  }
  // Big requests let an image go in fewer, larger pieces; asked for now and
  // answered with the atoms' round trip.
  xcb_prefetch_maximum_request_length(conn_);

  // One round trip for all atoms.
  const char* names[] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "WM_TAKE_FOCUS",
                         "_NET_WM_NAME",
                         "_NET_WM_ICON_NAME",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_DIALOG",
                         "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_MODAL",
                         "_NET_WM_PID",
                         "_MOTIF_WM_HINTS",
                         "_NET_ACTIVE_WINDOW",
                         "_NET_SUPPORTING_WM_CHECK",
                         "UTF8_STRING",
                         "CLIPBOARD",
                         "TARGETS",
                         "TEXT",
                         "CSU_SELECTION",
                         "CSU_WINDOW_HANDLE"};
  xcb_atom_t* out[] = {&atoms_.wmProtocols,
                       &atoms_.wmDeleteWindow,
                       &atoms_.wmTakeFocus,
                       &atoms_.netWmName,
                       &atoms_.netWmIconName,
                       &atoms_.netWmWindowType,
                       &atoms_.netWmWindowTypeDialog,
                       &atoms_.netWmWindowTypeDropdownMenu,
                       &atoms_.netWmState,
                       &atoms_.netWmStateModal,
                       &atoms_.netWmPid,
                       &atoms_.motifWmHints,
                       &atoms_.netActiveWindow,
                       &atoms_.netSupportingWmCheck,
                       &atoms_.utf8String,
                       &atoms_.clipboard,
                       &atoms_.targets,
                       &atoms_.text,
                       &atoms_.transferProperty,
                       &atoms_.windowHandle};
  static_assert(std::size(names) == std::size(out));
  xcb_intern_atom_cookie_t cookies[std::size(names)];
  for (std::size_t i = 0; i < std::size(names); ++i) {
    cookies[i] = xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
  }
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(conn_, cookies[i], nullptr)) {
      *out[i] = reply->atom;
      std::free(reply);
    }
  }
  DetectShm();
}

XConnection::~XConnection() {
  queue_.clear();
  // On a broken connection this only frees the connection's memory.
  xcb_disconnect(conn_);
}

// Bits per pixel can exceed the depth, for example 32 for a depth of 24, so image rows must be
// sized by bitsPerPixel and scanlinePad. The colour masks come from the root visual.
void XConnection::ReadPixelFormat(const xcb_setup_t& setup, const xcb_screen_t& screen) {
  format_.depth = screen.root_depth;
  format_.lsbFirst = setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  for (auto f = xcb_setup_pixmap_formats_iterator(&setup); f.rem > 0; xcb_format_next(&f)) {
    if (f.data->depth == screen.root_depth) {
      format_.bitsPerPixel = f.data->bits_per_pixel;
      format_.scanlinePad = f.data->scanline_pad;
    }
  }
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == screen.root_visual) {
        format_.redMask = v.data->red_mask;
        format_.greenMask = v.data->green_mask;
        format_.blueMask = v.data->blue_mask;
      }
    }
  }
}

std::size_t XConnection::MaxRequestBytes() const {
  // xcb counts request length in units of four bytes: 65535 units give 262140 bytes. The call may
  // wait for the answer to the constructor's prefetch.
  return static_cast<std::size_t>(xcb_get_maximum_request_length(conn_)) * 4;
}

void XConnection::DetectShm() {
  if (const char* env = std::getenv("CAMSETUI_NO_SHM"); env != nullptr && *env == '1') return;
  // This reply belongs to xcb's cache and must not be freed, unlike the version reply below.
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_shm_id);
  if (ext == nullptr || !ext->present) return;
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(conn_, xcb_shm_query_version(conn_), nullptr);
  if (version == nullptr) return;
  std::free(version);
  // The extension may be present while the server cannot reach our memory
  // (another machine, another namespace); the first window's image finds
  // out (ShmRefused), which spares every start a round trip.
  hasShm_ = true;
}

bool XConnection::IsLost() const {
  return xcb_connection_has_error(conn_) != 0;
}

void XConnection::Flush() {
  if (!IsLost()) xcb_flush(conn_);
}

// Blocks until the server has answered. Events read meanwhile are kept in queue_ for NextEvent.
void XConnection::Sync() {
  if (IsLost()) return;
  // Any request with a reply: once it is answered, every error of the
  // requests before it has been read.
  std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(conn_)) Keep(event);
}

// Takes ownership of the event. A response type of 0 marks an error, which is freed once noted and
// never enters queue_.
void XConnection::Keep(xcb_generic_event_t* event) {
  if (event->response_type == 0) {
    Note(*reinterpret_cast<const xcb_generic_error_t*>(event));
    std::free(event);
    return;
  }
  queue_.emplace_back(event);
}

// With the trap begun at 0xFFFFFFFE, an error of request 1 gives a difference of 3 and counts as
// trapped; one of request 0xFFFFFFFD gives -1 and does not. Just the first trapped error is kept.
void XConnection::Note(const xcb_generic_error_t& error) {
  // Sequence numbers wrap; the difference tells which came first.
  const bool trapped =
      trapDepth_ > 0 && static_cast<int32_t>(error.full_sequence - trapSequence_) > 0;
  if (trapped) {
    if (trapError_ == kSuccess) trapError_ = error.error_code;
  } else {
    lastUntrappedError_ = error.error_code;
  }
}

// Without readSocket only events xcb has already read are considered. Errors met on the way are
// noted and skipped, so null means no event was found, which is also the result on a lost
// connection.
XEventPtr XConnection::NextEvent(bool readSocket) {
  if (queue_.empty()) {
    while (xcb_generic_event_t* event =
               readSocket ? xcb_poll_for_event(conn_) : xcb_poll_for_queued_event(conn_)) {
      Keep(event);
      if (!queue_.empty()) break;
    }
  }
  if (queue_.empty()) return nullptr;
  XEventPtr event = std::move(queue_.front());
  queue_.pop_front();
  return event;
}

// The event stays owned by queue_, so the pointer must not be used after NextEvent has taken that
// event out.
const xcb_generic_event_t* XConnection::PeekEvent() {
  while (queue_.empty()) {
    xcb_generic_event_t* event = xcb_poll_for_queued_event(conn_);
    if (event == nullptr) return nullptr;
    Keep(event);
  }
  return queue_.front().get();
}

bool XConnection::HasQueuedEvent() {
  return PeekEvent() != nullptr;
}

bool XConnection::KeyIsDown(xcb_keycode_t code) {
  if (IsLost()) return false;
  xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(conn_, xcb_query_keymap(conn_), nullptr);
  if (reply == nullptr) return false;
  // The keymap holds one bit per key code: code 38 is bit 6 of byte 4.
  const bool down = ((reply->keys[code / 8] >> (code % 8)) & 1) != 0;
  std::free(reply);
  return down;
}

// Traps nest, but only the outermost sets the starting point and clears the error.
void XConnection::BeginTrap() {
  if (trapDepth_++ == 0) {
    trapError_ = kSuccess;
    // A request without effect marks where the trap begins.
    trapSequence_ = xcb_no_operation(conn_).sequence;
  }
}

int XConnection::EndTrap() {
  if (trapDepth_ == 0) return kSuccess;
  // Must come before the depth is lowered, since Note traps errors only while trapDepth_ is above
  // 0.
  Sync();
  const int error = IsLost() ? kBadImplementation : trapError_;
  // An inner trap leaves the error in place, so the enclosing one reports it too.
  if (--trapDepth_ == 0) trapError_ = kSuccess;
  return error;
}

}  // namespace csu::ui::x11
