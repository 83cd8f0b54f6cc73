#pragma once

// A compositor of the tests' own, on libwayland-server, for what a real one
// never does: a keyboard map that does not compile (or is shorter than it
// says), buffers that never come back, no title bars at all, a connection
// closed in the middle of telling the clipboard. It serves one client,
// connected through WAYLAND_SOCKET, on a thread of its own, and offers
// wl_compositor, wl_shm, xdg_wm_base, a seat with a keyboard, a data device
// and, when asked, xdg-decoration.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace csu::testing {

class FixtureCompositor {
 public:
  struct Options {
    std::string keymap;  // the keyboard map's text ("" sends none)
    uint32_t keymapSize =
        0;  // the size announced, the file without a NUL; 0: the text's, with its NUL
    bool releaseBuffers = true;
    bool decorations = true;  // offers xdg-decoration (else the client must draw title bars)
  };
  explicit FixtureCompositor(Options options);
  ~FixtureCompositor();
  FixtureCompositor(const FixtureCompositor&) = delete;
  FixtureCompositor& operator=(const FixtureCompositor&) = delete;

  // Puts the client's end of the connection into WAYLAND_SOCKET, for the next
  // wl_display_connect(nullptr) of this process.
  void ExportSocket();

  // What the client did so far (any thread).
  int Commits() const;          // commits with a new buffer attached
  int BuffersAttached() const;  // different buffers attached
  int Toplevels() const;        // toplevels mapped (configured and with a buffer)
  // Waits until condition holds (checked on the compositor's thread); false after the timeout.
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

  // Input and requests to the client's last toplevel (any thread).
  void Key(uint32_t evdevCode);  // a press and its release
  void Close();                  // xdg_toplevel.close
  void ReleaseBuffers();         // every buffer the client attached comes back
  // Announces another client's clipboard text (an offer, its type) and closes
  // the connection before saying it is the selection.
  void OfferAndLeave();

  // A US keyboard map in the text format, compiled by xkbcommon.
  static std::string UsKeymap();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace csu::testing
