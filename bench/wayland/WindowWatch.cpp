/*
 * Connects to the compositor as a Wayland client and waits until a window with a given title is
 * announced. The hand-written interface tables let libwayland decode the protocol's events. The
 * constructor binds the manager, whose handler attaches a listener to each new window handle;
 * those listeners fill lastTitle_ and set seen_, which WaitFor checks while it dispatches events
 * on its own thread.
 */
#include "WindowWatch.h"

#include <poll.h>
#include <wayland-client.h>

#include <cstring>

namespace {

// zwlr_foreign_toplevel_manager_v1 and its handles as their XML describes
// them (sway has the protocol; its XML is not packaged).
extern const wl_interface kHandle;
// Null entries serve arguments that name no interface. "toplevel" points at the sixth entry, so
// the proxy made for its new id decodes events with kHandle.
const wl_interface* kTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr, &kHandle};
const wl_message kManagerRequests[] = {{"stop", "", kTypes}};
const wl_message kManagerEvents[] = {{"toplevel", "n", kTypes + 5}, {"finished", "", kTypes}};
const wl_interface kManager = {
    "zwlr_foreign_toplevel_manager_v1", 3, 1, kManagerRequests, 2, kManagerEvents};
const wl_message kHandleRequests[] = {{"destroy", "", kTypes}};
// An event's position is its opcode, so this order must match the protocol and the constructor's
// handler array: "done" is sixth in both.
const wl_message kHandleEvents[] = {{"title", "s", kTypes},        {"app_id", "s", kTypes},
                                    {"output_enter", "o", kTypes}, {"output_leave", "o", kTypes},
                                    {"state", "a", kTypes},        {"done", "", kTypes},
                                    {"closed", "", kTypes},        {"parent", "3?o", kTypes}};
const wl_interface kHandle = {
    "zwlr_foreign_toplevel_handle_v1", 3, 1, kHandleRequests, 8, kHandleEvents};

}  // namespace

WindowWatch::WindowWatch() {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) return;
  wl_registry* registry = wl_display_get_registry(display_);
  static const wl_registry_listener listener = {
      [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
        auto* self = static_cast<WindowWatch*>(data);
        if (std::strcmp(interface, kManager.name) != 0) return;
        self->manager_ = static_cast<wl_proxy*>(wl_registry_bind(r, name, &kManager, 3));
        // Static, because libwayland keeps the pointer to a listener table instead of copying it.
        static void (*const managerEvents[])() = {
            reinterpret_cast<void (*)()>(+[](void* d, wl_proxy*, wl_proxy* handle) {
              static void (*const handleEvents[])() = {
                  reinterpret_cast<void (*)()>(+[](void* d2, wl_proxy*, const char* title) {
                    static_cast<WindowWatch*>(d2)->lastTitle_ = title;
                  }),
                  reinterpret_cast<void (*)()>(+[](void*, wl_proxy*, const char*) {}),
                  reinterpret_cast<void (*)()>(+[](void*, wl_proxy*, wl_proxy*) {}),
                  reinterpret_cast<void (*)()>(+[](void*, wl_proxy*, wl_proxy*) {}),
                  reinterpret_cast<void (*)()>(+[](void*, wl_proxy*, wl_array*) {}),
                  reinterpret_cast<void (*)()>(+[](void* d2, wl_proxy*) {
                    auto* w = static_cast<WindowWatch*>(d2);
                    // "done" closes a batch of changes, so the title is compared here and not when
                    // it arrives.
                    if (w->lastTitle_ == w->wanted_) w->seen_ = true;
                  }),
                  reinterpret_cast<void (*)()>(+[](void*, wl_proxy*) {}),
                  reinterpret_cast<void (*)()>(+[](void*, wl_proxy*, wl_proxy*) {}),
              };
              wl_proxy_add_listener(handle, const_cast<void (**)()>(handleEvents), d);
            }),
            reinterpret_cast<void (*)()>(+[](void*, wl_proxy*) {}),
        };
        wl_proxy_add_listener(self->manager_, const_cast<void (**)()>(managerEvents), self);
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry_add_listener(registry, &listener, this);
  wl_display_roundtrip(display_);
  // The first round trip delivers the globals and binds the manager; the second collects what the
  // manager sends in answer to that bind.
  wl_display_roundtrip(display_);
  wl_registry_destroy(registry);
}

WindowWatch::~WindowWatch() {
  if (display_ != nullptr) wl_display_disconnect(display_);
}

bool WindowWatch::WaitFor(const std::string& title, std::chrono::milliseconds timeout) {
  // Resetting seen_ means a match dispatched before this call does not count.
  wanted_ = title;
  seen_ = false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!seen_ && std::chrono::steady_clock::now() < end) {
    wl_display_flush(display_);
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    // Waiting at most 50 ms per turn lets the loop check the deadline even when no event comes.
    if (poll(&p, 1, 50) > 0) wl_display_dispatch(display_);
    wl_display_dispatch_pending(display_);
  }
  return seen_;
}
