#pragma once

// The Wayland client library is opened at run time, only when a Wayland
// session is chosen, so a process on X (or headless) never maps it. The
// protocol headers' inline requests call libwayland-client's functions by
// name; the names below are turned into calls through the functions loaded
// here, and the interfaces the requests name are compiled into this library
// from the protocol XML (wayland-scanner, at build time).

#include <wayland-client-core.h>

#include <cstdint>

namespace csu::ui::wayland {

struct ClientFunctions {
  wl_proxy* (*proxyMarshalFlags)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t,
                                 ...) = nullptr;
  void (*proxyDestroy)(wl_proxy*) = nullptr;
  int (*proxyAddListener)(wl_proxy*, void (**)(void), void*) = nullptr;
  void (*proxySetUserData)(wl_proxy*, void*) = nullptr;
  void* (*proxyGetUserData)(wl_proxy*) = nullptr;
  uint32_t (*proxyGetVersion)(wl_proxy*) = nullptr;
  wl_display* (*displayConnect)(const char*) = nullptr;
  void (*displayDisconnect)(wl_display*) = nullptr;
  int (*displayGetFd)(wl_display*) = nullptr;
  int (*displayDispatchPending)(wl_display*) = nullptr;
  int (*displayGetError)(wl_display*) = nullptr;
  int (*displayFlush)(wl_display*) = nullptr;
  int (*displayRoundtrip)(wl_display*) = nullptr;
  int (*displayPrepareRead)(wl_display*) = nullptr;
  void (*displayCancelRead)(wl_display*) = nullptr;
  int (*displayReadEvents)(wl_display*) = nullptr;
};

// The functions, once LoadClientLibrary succeeded.
extern ClientFunctions client;
// Opens libwayland-client (once per process); false when it cannot be opened.
bool LoadClientLibrary();

}  // namespace csu::ui::wayland

#define wl_proxy_marshal_flags (csu::ui::wayland::client.proxyMarshalFlags)
#define wl_proxy_destroy (csu::ui::wayland::client.proxyDestroy)
#define wl_proxy_add_listener (csu::ui::wayland::client.proxyAddListener)
#define wl_proxy_set_user_data (csu::ui::wayland::client.proxySetUserData)
#define wl_proxy_get_user_data (csu::ui::wayland::client.proxyGetUserData)
#define wl_proxy_get_version (csu::ui::wayland::client.proxyGetVersion)
#define wl_display_connect (csu::ui::wayland::client.displayConnect)
#define wl_display_disconnect (csu::ui::wayland::client.displayDisconnect)
#define wl_display_get_fd (csu::ui::wayland::client.displayGetFd)
#define wl_display_dispatch_pending (csu::ui::wayland::client.displayDispatchPending)
#define wl_display_get_error (csu::ui::wayland::client.displayGetError)
#define wl_display_flush (csu::ui::wayland::client.displayFlush)
#define wl_display_roundtrip (csu::ui::wayland::client.displayRoundtrip)
#define wl_display_prepare_read (csu::ui::wayland::client.displayPrepareRead)
#define wl_display_cancel_read (csu::ui::wayland::client.displayCancelRead)
#define wl_display_read_events (csu::ui::wayland::client.displayReadEvents)

// Generated at build time from the protocols' XML.
#include <text-input-unstable-v3-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <wayland-client-protocol.h>
#include <xdg-activation-v1-client-protocol.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-foreign-unstable-v2-client-protocol.h>
#include <xdg-output-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>
