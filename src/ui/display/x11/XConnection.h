#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "ui/display/x11/XcbApi.h"

namespace csu::ui::x11 {

// The atoms the presenter uses, interned once per connection.
struct XAtoms {
  xcb_atom_t wmProtocols = XCB_ATOM_NONE;
  xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
  xcb_atom_t wmTakeFocus = XCB_ATOM_NONE;
  xcb_atom_t netWmName = XCB_ATOM_NONE;
  xcb_atom_t netWmIconName = XCB_ATOM_NONE;
  xcb_atom_t netWmWindowType = XCB_ATOM_NONE;
  xcb_atom_t netWmWindowTypeDialog = XCB_ATOM_NONE;
  xcb_atom_t netWmWindowTypeDropdownMenu = XCB_ATOM_NONE;
  xcb_atom_t netWmState = XCB_ATOM_NONE;
  xcb_atom_t netWmStateModal = XCB_ATOM_NONE;
  xcb_atom_t netWmPid = XCB_ATOM_NONE;
  xcb_atom_t motifWmHints = XCB_ATOM_NONE;  // the functions and decorations a window offers
  xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
  xcb_atom_t netSupportingWmCheck = XCB_ATOM_NONE;
  xcb_atom_t utf8String = XCB_ATOM_NONE;
  xcb_atom_t clipboard = XCB_ATOM_NONE;
  xcb_atom_t targets = XCB_ATOM_NONE;
  xcb_atom_t text = XCB_ATOM_NONE;
  xcb_atom_t transferProperty = XCB_ATOM_NONE;  // where selection owners put what we asked for
  xcb_atom_t windowHandle = XCB_ATOM_NONE;      // the UI layer's handle of a top-level window
};

// How the server wants images of the screen's depth: bits per pixel, row
// padding, byte order and where the channels go.
struct XPixelFormat {
  int depth = 24;
  int bitsPerPixel = 32;
  int scanlinePad = 32;
  bool lsbFirst = true;
  uint32_t redMask = 0xFF0000;
  uint32_t greenMask = 0xFF00;
  uint32_t blueMask = 0xFF;
  // Bytes of one row of an image this wide.
  std::size_t RowBytes(int width) const {
    const std::size_t bits =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel);
    const auto pad = static_cast<std::size_t>(scanlinePad);
    return (bits + pad - 1) / pad * pad / 8;
  }
};

// The event type of an X event without the bit that marks a sent one.
inline uint8_t EventType(const xcb_generic_event_t& event) {
  return static_cast<uint8_t>(event.response_type & 0x7F);
}

struct FreeEvent {
  void operator()(xcb_generic_event_t* event) const { std::free(event); }
};
using XEventPtr = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

// One connection to an X server: its atoms, what the server offers
// (shared-memory images) and the errors it reports. A refused request is
// recorded for the caller to check, and a broken connection is noted so the
// loop can end the dialogs. Events are read through this class, which keeps
// those it has read ahead (the errors among them go to the trap).
class XConnection {
 public:
  // Opens the display named (null: $DISPLAY). Null when it cannot be opened.
  static std::unique_ptr<XConnection> Open(const char* name = nullptr);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  xcb_connection_t* Conn() const { return conn_; }
  // The name the connection was opened with ("" for $DISPLAY).
  const std::string& DisplayName() const { return name_; }
  int Fd() const { return fd_; }
  xcb_window_t Root() const { return root_; }
  xcb_visualid_t ScreenVisual() const { return visual_; }
  int Depth() const { return format_.depth; }
  const XPixelFormat& PixelFormat() const { return format_; }
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }
  const XAtoms& Atoms() const { return atoms_; }
  // The longest request the server takes, in bytes.
  std::size_t MaxRequestBytes() const;

  // The server has the shared-memory extension, and attaching a segment has
  // not failed yet (it does for a server on another machine).
  bool HasShm() const { return hasShm_; }
  // Attaching a segment failed: images use the connection from now on.
  void ShmRefused() { hasShm_ = false; }

  // True once the connection broke (libxcb found it while reading or
  // writing); every later X call is skipped.
  bool IsLost() const;

  // Sends what is buffered.
  void Flush();
  // Waits until the server has handled every request sent so far.
  void Sync();

  // The next event: one read ahead, else one already read from the socket,
  // else (readSocket) one read now without blocking. Null when there is none.
  XEventPtr NextEvent(bool readSocket = true);
  // The next event without taking it, from what has been read already.
  const xcb_generic_event_t* PeekEvent();
  // Whether an event has been read and waits to be taken.
  bool HasQueuedEvent();
  // Whether the key is held down now, as the server sees it (a round trip).
  bool KeyIsDown(xcb_keycode_t code);

  // Error trap: between Begin and End, refused requests are recorded instead of
  // being reported as untrapped. End waits for the server's answers and returns
  // the first error code seen (0 when none). Traps nest.
  void BeginTrap();
  int EndTrap();

  // The error code of the last refused request outside any trap (for tests).
  int LastUntrappedError() const { return lastUntrappedError_; }

 private:
  XConnection(xcb_connection_t* conn, int screen, std::string name);
  void DetectShm();
  void ReadPixelFormat(const xcb_setup_t& setup, const xcb_screen_t& screen);
  // Keeps an event read from the server; an error goes to the trap.
  void Keep(xcb_generic_event_t* event);
  void Note(const xcb_generic_error_t& error);

  xcb_connection_t* conn_ = nullptr;
  std::string name_;
  int fd_ = -1;
  int screen_ = 0;
  xcb_window_t root_ = 0;
  xcb_visualid_t visual_ = 0;
  XPixelFormat format_;
  int width_ = 0;
  int height_ = 0;
  XAtoms atoms_;
  bool hasShm_ = false;
  std::deque<XEventPtr> queue_;
  int trapDepth_ = 0;
  uint32_t trapSequence_ = 0;
  int trapError_ = 0;
  int lastUntrappedError_ = 0;
};

// Scoped error trap; Result() ends it early and returns the error code.
class XErrorTrap {
 public:
  explicit XErrorTrap(XConnection& connection) : connection_(connection) {
    connection_.BeginTrap();
  }
  ~XErrorTrap() {
    if (!ended_) connection_.EndTrap();
  }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  int Result() {
    ended_ = true;
    return connection_.EndTrap();
  }

 private:
  XConnection& connection_;
  bool ended_ = false;
};

// Error codes of the core protocol the callers look at.
inline constexpr int kSuccess = 0;
inline constexpr int kBadWindow = 3;
inline constexpr int kBadImplementation = 17;

}  // namespace csu::ui::x11
