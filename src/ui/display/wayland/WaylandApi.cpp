/*
 * Fills the table of libwayland-client functions that the header's macros call through.
 * LoadClientLibrary has to return true before any of those calls is made, since the pointers in
 * client are null until then. After success the library stays open for the rest of the process.
 */
#include "ui/display/wayland/WaylandApi.h"

#include "ui/display/wayland/WaylandSonames.h"
#include "ui/graphics/RuntimeLibrary.h"

namespace csu::ui::wayland {

ClientFunctions client;

bool LoadClientLibrary() {
  // The static runs the lambda once, even with several threads calling; a failure is remembered
  // too, so later calls return false without another try.
  static bool loaded = [] {
    void* library = OpenRuntimeLibrary(kWaylandClientSoname);
    if (library == nullptr) return false;
    // Filled aside and copied only when complete, so client is either all null or fully usable.
    ClientFunctions f;
    const bool all =
        FindRuntimeFunction(library, f.proxyMarshalFlags, "wl_proxy_marshal_flags") &&
        FindRuntimeFunction(library, f.proxyDestroy, "wl_proxy_destroy") &&
        FindRuntimeFunction(library, f.proxyAddListener, "wl_proxy_add_listener") &&
        FindRuntimeFunction(library, f.proxySetUserData, "wl_proxy_set_user_data") &&
        FindRuntimeFunction(library, f.proxyGetUserData, "wl_proxy_get_user_data") &&
        FindRuntimeFunction(library, f.proxyGetVersion, "wl_proxy_get_version") &&
        FindRuntimeFunction(library, f.displayConnect, "wl_display_connect") &&
        FindRuntimeFunction(library, f.displayDisconnect, "wl_display_disconnect") &&
        FindRuntimeFunction(library, f.displayGetFd, "wl_display_get_fd") &&
        FindRuntimeFunction(library, f.displayDispatchPending, "wl_display_dispatch_pending") &&
        FindRuntimeFunction(library, f.displayGetError, "wl_display_get_error") &&
        FindRuntimeFunction(library, f.displayFlush, "wl_display_flush") &&
        FindRuntimeFunction(library, f.displayRoundtrip, "wl_display_roundtrip") &&
        FindRuntimeFunction(library, f.displayPrepareRead, "wl_display_prepare_read") &&
        FindRuntimeFunction(library, f.displayCancelRead, "wl_display_cancel_read") &&
        FindRuntimeFunction(library, f.displayReadEvents, "wl_display_read_events");
    if (!all) {
      dlclose(library);
      return false;
    }
    client = f;  // wl_proxy_marshal_flags needs libwayland 1.20 or newer
    return true;
  }();
  return loaded;
}

}  // namespace csu::ui::wayland
