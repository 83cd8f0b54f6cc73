/*
 * Opens libdecor and libwayland-cursor at run time and fills one table of function pointers for
 * each, through which the rest of the Wayland code calls them. Each loader keeps its result in a
 * function-local static, so the first call does the opening and later calls return the same
 * pointer.
 */
#include "ui/display/wayland/WaylandLibraries.h"

#include "ui/display/wayland/WaylandSonames.h"
#include "ui/graphics/RuntimeLibrary.h"

namespace csu::ui::wayland {

// The lookups are chained with &&, so the first name not found ends the filling and makes the
// whole table count as failed. A function added to Libdecor needs its own lookup here, or its
// pointer is never filled in.
const Libdecor* LoadLibdecor() {
  static const Libdecor* decor = LoadRuntimeLibrary<Libdecor>(kLibdecorSoname, [](void* l,
                                                                                  Libdecor& d) {
    return FindRuntimeFunction(l, d.create, "libdecor_new") &&
           FindRuntimeFunction(l, d.unref, "libdecor_unref") &&
           FindRuntimeFunction(l, d.decorate, "libdecor_decorate") &&
           FindRuntimeFunction(l, d.frameUnref, "libdecor_frame_unref") &&
           FindRuntimeFunction(l, d.frameSetTitle, "libdecor_frame_set_title") &&
           FindRuntimeFunction(l, d.frameSetAppId, "libdecor_frame_set_app_id") &&
           FindRuntimeFunction(l, d.frameSetMinContentSize,
                               "libdecor_frame_set_min_content_size") &&
           FindRuntimeFunction(l, d.frameSetMaxContentSize,
                               "libdecor_frame_set_max_content_size") &&
           FindRuntimeFunction(l, d.frameUnsetCapabilities, "libdecor_frame_unset_capabilities") &&
           FindRuntimeFunction(l, d.frameSetParent, "libdecor_frame_set_parent") &&
           FindRuntimeFunction(l, d.frameMap, "libdecor_frame_map") &&
           FindRuntimeFunction(l, d.frameGetXdgSurface, "libdecor_frame_get_xdg_surface") &&
           FindRuntimeFunction(l, d.frameCommit, "libdecor_frame_commit") &&
           FindRuntimeFunction(l, d.configurationGetContentSize,
                               "libdecor_configuration_get_content_size") &&
           FindRuntimeFunction(l, d.stateNew, "libdecor_state_new") &&
           FindRuntimeFunction(l, d.stateFree, "libdecor_state_free");
  });
  return decor;
}

// A null result is kept as well, so a failed load is not tried again. C++ runs the static's
// initializer once even if several threads come here first.
const CursorLibrary* LoadCursorLibrary() {
  static const CursorLibrary* cursor =
      LoadRuntimeLibrary<CursorLibrary>(kWaylandCursorSoname, [](void* l, CursorLibrary& c) {
        return FindRuntimeFunction(l, c.themeLoad, "wl_cursor_theme_load") &&
               FindRuntimeFunction(l, c.themeDestroy, "wl_cursor_theme_destroy") &&
               FindRuntimeFunction(l, c.themeGetCursor, "wl_cursor_theme_get_cursor") &&
               FindRuntimeFunction(l, c.imageGetBuffer, "wl_cursor_image_get_buffer");
      });
  return cursor;
}

}  // namespace csu::ui::wayland
