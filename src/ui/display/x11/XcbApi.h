/*
 * Lets code written against xcb call it through a table of function pointers filled at run time.
 * Two lists of names drive it: expanded here they declare the table's fields, and the loader
 * expands them again to look each name up. At the end, macros turn the listed names into uses of
 * the shared table, so LoadXcbLibraries must have returned true before one of them is called;
 * until then the pointers are null. The real xcb headers are included first, since their
 * declarations supply the types and must be read before the macros change the names.
 */
#pragma once

// libxcb and its shared-memory extension are opened at run time, only when
// an X session is chosen, so a process on Wayland (or headless) never maps
// them or the libraries they need. The X11 presenter's files include this
// header in place of xcb's: the names of the xcb functions they call are
// turned into calls through the functions loaded here.

#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace csu::ui::x11 {

// The functions of libxcb, then those of libxcb-shm. A function that the
// presenter starts to call goes in the list (the library links no libxcb, so
// the build names what is missing).
#define CSU_XCB_FUNCTIONS(F)                 \
  F(xcb_change_property)                     \
  F(xcb_change_window_attributes)            \
  F(xcb_configure_window)                    \
  F(xcb_connect)                             \
  F(xcb_connection_has_error)                \
  F(xcb_convert_selection)                   \
  F(xcb_create_gc)                           \
  F(xcb_create_window)                       \
  F(xcb_depth_next)                          \
  F(xcb_depth_visuals_iterator)              \
  F(xcb_destroy_window)                      \
  F(xcb_disconnect)                          \
  F(xcb_flush)                               \
  F(xcb_format_next)                         \
  F(xcb_free_gc)                             \
  F(xcb_generate_id)                         \
  F(xcb_get_extension_data)                  \
  F(xcb_get_file_descriptor)                 \
  F(xcb_get_geometry)                        \
  F(xcb_get_geometry_reply)                  \
  F(xcb_get_input_focus)                     \
  F(xcb_get_input_focus_reply)               \
  F(xcb_get_keyboard_mapping)                \
  F(xcb_get_keyboard_mapping_keysyms)        \
  F(xcb_get_keyboard_mapping_keysyms_length) \
  F(xcb_get_keyboard_mapping_reply)          \
  F(xcb_get_maximum_request_length)          \
  F(xcb_get_modifier_mapping)                \
  F(xcb_get_modifier_mapping_keycodes)       \
  F(xcb_get_modifier_mapping_reply)          \
  F(xcb_get_property)                        \
  F(xcb_get_property_reply)                  \
  F(xcb_get_property_value)                  \
  F(xcb_get_property_value_length)           \
  F(xcb_get_selection_owner)                 \
  F(xcb_get_selection_owner_reply)           \
  F(xcb_get_setup)                           \
  F(xcb_get_window_attributes)               \
  F(xcb_get_window_attributes_reply)         \
  F(xcb_grab_pointer)                        \
  F(xcb_grab_pointer_reply)                  \
  F(xcb_intern_atom)                         \
  F(xcb_intern_atom_reply)                   \
  F(xcb_map_window)                          \
  F(xcb_no_operation)                        \
  F(xcb_poll_for_event)                      \
  F(xcb_poll_for_queued_event)               \
  F(xcb_prefetch_maximum_request_length)     \
  F(xcb_put_image)                           \
  F(xcb_query_keymap)                        \
  F(xcb_query_keymap_reply)                  \
  F(xcb_request_check)                       \
  F(xcb_screen_allowed_depths_iterator)      \
  F(xcb_screen_next)                         \
  F(xcb_send_event)                          \
  F(xcb_set_input_focus)                     \
  F(xcb_set_selection_owner)                 \
  F(xcb_setup_pixmap_formats_iterator)       \
  F(xcb_setup_roots_iterator)                \
  F(xcb_translate_coordinates)               \
  F(xcb_translate_coordinates_reply)         \
  F(xcb_ungrab_pointer)                      \
  F(xcb_unmap_window)                        \
  F(xcb_visualtype_next)

// Separate from the list above because the loader looks these up in the other library and names
// that library when one is missing. A name in the wrong list is sought in the wrong library, and
// one failed lookup makes the whole load fail.
#define CSU_XCB_SHM_FUNCTIONS(F) \
  F(xcb_shm_attach_checked)      \
  F(xcb_shm_detach)              \
  F(xcb_shm_put_image)           \
  F(xcb_shm_query_version)       \
  F(xcb_shm_query_version_reply)

// Field names equal the xcb names, and a fresh table holds only null pointers. The loader fills a
// local one and copies it over the shared table once every lookup has succeeded, so callers do not
// meet a half-filled table.
struct XcbFunctions {
// For xcb_flush this gives "decltype(&::xcb_flush) xcb_flush = nullptr;", a pointer of exactly the
// type the xcb header declares, so no signature is written out here. The leading :: picks the
// global function, not the field of the same name being declared.
#define CSU_XCB_FIELD(name) decltype(&::name) name = nullptr;
  CSU_XCB_FUNCTIONS(CSU_XCB_FIELD)
  CSU_XCB_SHM_FUNCTIONS(CSU_XCB_FIELD)
#undef CSU_XCB_FIELD
  xcb_extension_t* xcb_shm_id = nullptr;  // the extension's name and number
};

// The functions, once LoadXcbLibraries succeeded.
extern XcbFunctions xcbApi;
// Opens libxcb and libxcb-shm (once per process); false, said on stderr,
// when either cannot be opened or lacks a function.
bool LoadXcbLibraries();

}  // namespace csu::ui::x11

// XcbApi.cpp, which fills the table, defines CSU_XCB_TABLE_ONLY.
#ifndef CSU_XCB_TABLE_ONLY
#define xcb_change_property (::csu::ui::x11::xcbApi.xcb_change_property)
// In each of these macros the name inside its own replacement is not expanded again, so
// xcb_flush(c) becomes a call through the field xcb_flush. Having no parameters, they also replace
// a name that is only mentioned, not called. A macro without a list entry fails to compile when
// used, as the table has no such field, so a new function goes in both places.
#define xcb_change_window_attributes (::csu::ui::x11::xcbApi.xcb_change_window_attributes)
#define xcb_configure_window (::csu::ui::x11::xcbApi.xcb_configure_window)
// A failed connection is not null: xcb_connect returns an object in an error state, which
// xcb_connection_has_error reports as nonzero. It still has to be given to xcb_disconnect.
#define xcb_connect (::csu::ui::x11::xcbApi.xcb_connect)
#define xcb_connection_has_error (::csu::ui::x11::xcbApi.xcb_connection_has_error)
#define xcb_convert_selection (::csu::ui::x11::xcbApi.xcb_convert_selection)
#define xcb_create_gc (::csu::ui::x11::xcbApi.xcb_create_gc)
#define xcb_create_window (::csu::ui::x11::xcbApi.xcb_create_window)
#define xcb_depth_next (::csu::ui::x11::xcbApi.xcb_depth_next)
#define xcb_depth_visuals_iterator (::csu::ui::x11::xcbApi.xcb_depth_visuals_iterator)
#define xcb_destroy_window (::csu::ui::x11::xcbApi.xcb_destroy_window)
#define xcb_disconnect (::csu::ui::x11::xcbApi.xcb_disconnect)
#define xcb_flush (::csu::ui::x11::xcbApi.xcb_flush)
#define xcb_format_next (::csu::ui::x11::xcbApi.xcb_format_next)
#define xcb_free_gc (::csu::ui::x11::xcbApi.xcb_free_gc)
#define xcb_generate_id (::csu::ui::x11::xcbApi.xcb_generate_id)
#define xcb_get_extension_data (::csu::ui::x11::xcbApi.xcb_get_extension_data)
#define xcb_get_file_descriptor (::csu::ui::x11::xcbApi.xcb_get_file_descriptor)
#define xcb_get_geometry (::csu::ui::x11::xcbApi.xcb_get_geometry)
// A request returns a cookie at once; the matching _reply function waits for the answer to that
// cookie and gives null on failure. The caller releases the reply with free(), so the table needs
// no function for that.
#define xcb_get_geometry_reply (::csu::ui::x11::xcbApi.xcb_get_geometry_reply)
#define xcb_get_input_focus (::csu::ui::x11::xcbApi.xcb_get_input_focus)
#define xcb_get_input_focus_reply (::csu::ui::x11::xcbApi.xcb_get_input_focus_reply)
#define xcb_get_keyboard_mapping (::csu::ui::x11::xcbApi.xcb_get_keyboard_mapping)
#define xcb_get_keyboard_mapping_keysyms (::csu::ui::x11::xcbApi.xcb_get_keyboard_mapping_keysyms)
#define xcb_get_keyboard_mapping_keysyms_length \
  (::csu::ui::x11::xcbApi.xcb_get_keyboard_mapping_keysyms_length)
#define xcb_get_keyboard_mapping_reply (::csu::ui::x11::xcbApi.xcb_get_keyboard_mapping_reply)
#define xcb_get_maximum_request_length (::csu::ui::x11::xcbApi.xcb_get_maximum_request_length)
#define xcb_get_modifier_mapping (::csu::ui::x11::xcbApi.xcb_get_modifier_mapping)
#define xcb_get_modifier_mapping_keycodes (::csu::ui::x11::xcbApi.xcb_get_modifier_mapping_keycodes)
#define xcb_get_modifier_mapping_reply (::csu::ui::x11::xcbApi.xcb_get_modifier_mapping_reply)
#define xcb_get_property (::csu::ui::x11::xcbApi.xcb_get_property)
#define xcb_get_property_reply (::csu::ui::x11::xcbApi.xcb_get_property_reply)
#define xcb_get_property_value (::csu::ui::x11::xcbApi.xcb_get_property_value)
// The length is in bytes, not items: a property of 3 items in format 32 gives 12.
#define xcb_get_property_value_length (::csu::ui::x11::xcbApi.xcb_get_property_value_length)
#define xcb_get_selection_owner (::csu::ui::x11::xcbApi.xcb_get_selection_owner)
#define xcb_get_selection_owner_reply (::csu::ui::x11::xcbApi.xcb_get_selection_owner_reply)
#define xcb_get_setup (::csu::ui::x11::xcbApi.xcb_get_setup)
#define xcb_get_window_attributes (::csu::ui::x11::xcbApi.xcb_get_window_attributes)
#define xcb_get_window_attributes_reply (::csu::ui::x11::xcbApi.xcb_get_window_attributes_reply)
#define xcb_grab_pointer (::csu::ui::x11::xcbApi.xcb_grab_pointer)
#define xcb_grab_pointer_reply (::csu::ui::x11::xcbApi.xcb_grab_pointer_reply)
#define xcb_intern_atom (::csu::ui::x11::xcbApi.xcb_intern_atom)
#define xcb_intern_atom_reply (::csu::ui::x11::xcbApi.xcb_intern_atom_reply)
#define xcb_map_window (::csu::ui::x11::xcbApi.xcb_map_window)
#define xcb_no_operation (::csu::ui::x11::xcbApi.xcb_no_operation)
#define xcb_poll_for_event (::csu::ui::x11::xcbApi.xcb_poll_for_event)
#define xcb_poll_for_queued_event (::csu::ui::x11::xcbApi.xcb_poll_for_queued_event)
// Sends the query without waiting, so it helps only when called ahead of
// xcb_get_maximum_request_length. That one answers in units of 4 bytes: 65535 means 262140 bytes.
#define xcb_prefetch_maximum_request_length \
  (::csu::ui::x11::xcbApi.xcb_prefetch_maximum_request_length)
#define xcb_put_image (::csu::ui::x11::xcbApi.xcb_put_image)
#define xcb_query_keymap (::csu::ui::x11::xcbApi.xcb_query_keymap)
#define xcb_query_keymap_reply (::csu::ui::x11::xcbApi.xcb_query_keymap_reply)
#define xcb_request_check (::csu::ui::x11::xcbApi.xcb_request_check)
#define xcb_screen_allowed_depths_iterator \
  (::csu::ui::x11::xcbApi.xcb_screen_allowed_depths_iterator)
#define xcb_screen_next (::csu::ui::x11::xcbApi.xcb_screen_next)
// Reads 32 bytes from the event pointer, even when the event's own struct is smaller.
#define xcb_send_event (::csu::ui::x11::xcbApi.xcb_send_event)
#define xcb_set_input_focus (::csu::ui::x11::xcbApi.xcb_set_input_focus)
#define xcb_set_selection_owner (::csu::ui::x11::xcbApi.xcb_set_selection_owner)
#define xcb_setup_pixmap_formats_iterator (::csu::ui::x11::xcbApi.xcb_setup_pixmap_formats_iterator)
#define xcb_setup_roots_iterator (::csu::ui::x11::xcbApi.xcb_setup_roots_iterator)
#define xcb_translate_coordinates (::csu::ui::x11::xcbApi.xcb_translate_coordinates)
#define xcb_translate_coordinates_reply (::csu::ui::x11::xcbApi.xcb_translate_coordinates_reply)
#define xcb_ungrab_pointer (::csu::ui::x11::xcbApi.xcb_ungrab_pointer)
#define xcb_unmap_window (::csu::ui::x11::xcbApi.xcb_unmap_window)
#define xcb_visualtype_next (::csu::ui::x11::xcbApi.xcb_visualtype_next)
#define xcb_shm_attach_checked (::csu::ui::x11::xcbApi.xcb_shm_attach_checked)
#define xcb_shm_detach (::csu::ui::x11::xcbApi.xcb_shm_detach)
#define xcb_shm_put_image (::csu::ui::x11::xcbApi.xcb_shm_put_image)
#define xcb_shm_query_version (::csu::ui::x11::xcbApi.xcb_shm_query_version)
#define xcb_shm_query_version_reply (::csu::ui::x11::xcbApi.xcb_shm_query_version_reply)
// The one entry that is data, not a function. The table holds a pointer to the library's object,
// and the * makes the name stand for the object itself, so &xcb_shm_id, as xcb_get_extension_data
// takes it, yields the library's own address. Using it before a successful load dereferences null.
#define xcb_shm_id (*::csu::ui::x11::xcbApi.xcb_shm_id)
#endif
