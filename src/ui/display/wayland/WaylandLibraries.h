#pragma once

// libdecor (title bars drawn by the client, for compositors that draw none)
// and libwayland-cursor, opened at run time when a Wayland session needs them.

#include <libdecor.h>
#include <wayland-cursor.h>

#include "ui/display/wayland/WaylandApi.h"

namespace csu::ui::wayland {

struct Libdecor {
  struct libdecor* (*create)(wl_display*, libdecor_interface*);
  void (*unref)(struct libdecor*);
  struct libdecor_frame* (*decorate)(struct libdecor*, wl_surface*, libdecor_frame_interface*,
                                     void*);
  void (*frameUnref)(struct libdecor_frame*);
  void (*frameSetTitle)(struct libdecor_frame*, const char*);
  void (*frameSetAppId)(struct libdecor_frame*, const char*);
  void (*frameSetMinContentSize)(struct libdecor_frame*, int, int);
  void (*frameSetMaxContentSize)(struct libdecor_frame*, int, int);
  void (*frameUnsetCapabilities)(struct libdecor_frame*, enum libdecor_capabilities);
  void (*frameSetParent)(struct libdecor_frame*, struct libdecor_frame*);
  void (*frameMap)(struct libdecor_frame*);
  xdg_surface* (*frameGetXdgSurface)(struct libdecor_frame*);
  void (*frameCommit)(struct libdecor_frame*, struct libdecor_state*,
                      struct libdecor_configuration*);
  bool (*configurationGetContentSize)(struct libdecor_configuration*, struct libdecor_frame*, int*,
                                      int*);
  struct libdecor_state* (*stateNew)(int, int);
  void (*stateFree)(struct libdecor_state*);
};
// Null when libdecor-0.so.0 (or a function of it) is missing.
const Libdecor* LoadLibdecor();

struct CursorLibrary {
  struct wl_cursor_theme* (*themeLoad)(const char*, int, wl_shm*);
  void (*themeDestroy)(struct wl_cursor_theme*);
  struct wl_cursor* (*themeGetCursor)(struct wl_cursor_theme*, const char*);
  wl_buffer* (*imageGetBuffer)(struct wl_cursor_image*);
};
// Null when libwayland-cursor.so.0 is missing.
const CursorLibrary* LoadCursorLibrary();

}  // namespace csu::ui::wayland
