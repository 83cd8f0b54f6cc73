#pragma once

// libdbus-1, opened at run time: a session without an accessibility bus
// never maps it. Its headers are used at build time only.
#include <dbus/dbus.h>

namespace csu::ui::a11y {

// The functions of libdbus-1 the bridge uses, each under its own name.
#define CSU_DBUS_FUNCTIONS(X)               \
  X(dbus_error_init)                        \
  X(dbus_error_free)                        \
  X(dbus_error_is_set)                      \
  X(dbus_free)                              \
  X(dbus_validate_utf8)                     \
  X(dbus_connection_open_private)           \
  X(dbus_connection_close)                  \
  X(dbus_connection_unref)                  \
  X(dbus_connection_set_exit_on_disconnect) \
  X(dbus_connection_set_watch_functions)    \
  X(dbus_connection_set_timeout_functions)  \
  X(dbus_connection_set_max_received_size)  \
  X(dbus_connection_send)                   \
  X(dbus_connection_pop_message)            \
  X(dbus_connection_get_dispatch_status)    \
  X(dbus_connection_read_write)             \
  X(dbus_connection_get_is_connected)       \
  X(dbus_connection_has_messages_to_send)   \
  X(dbus_connection_get_outgoing_size)      \
  X(dbus_watch_get_unix_fd)                 \
  X(dbus_watch_get_flags)                   \
  X(dbus_watch_get_enabled)                 \
  X(dbus_watch_handle)                      \
  X(dbus_timeout_get_interval)              \
  X(dbus_timeout_get_enabled)               \
  X(dbus_timeout_handle)                    \
  X(dbus_message_new_method_call)           \
  X(dbus_message_new_method_return)         \
  X(dbus_message_new_error)                 \
  X(dbus_message_new_signal)                \
  X(dbus_message_unref)                     \
  X(dbus_message_get_type)                  \
  X(dbus_message_get_path)                  \
  X(dbus_message_get_interface)             \
  X(dbus_message_get_member)                \
  X(dbus_message_get_sender)                \
  X(dbus_message_get_signature)             \
  X(dbus_message_get_serial)                \
  X(dbus_message_set_serial)                \
  X(dbus_message_get_reply_serial)          \
  X(dbus_message_get_error_name)            \
  X(dbus_message_get_no_reply)              \
  X(dbus_message_set_auto_start)            \
  X(dbus_message_iter_init)                 \
  X(dbus_message_iter_init_append)          \
  X(dbus_message_iter_get_arg_type)         \
  X(dbus_message_iter_get_element_type)     \
  X(dbus_message_iter_get_basic)            \
  X(dbus_message_iter_next)                 \
  X(dbus_message_iter_recurse)              \
  X(dbus_message_iter_append_basic)         \
  X(dbus_message_iter_open_container)       \
  X(dbus_message_iter_close_container)      \
  X(dbus_message_iter_abandon_container)    \
  X(dbus_message_marshal)                   \
  X(dbus_message_demarshal)

struct DBusFunctions {
#define CSU_DBUS_POINTER(name) decltype(&::name) name = nullptr;
  CSU_DBUS_FUNCTIONS(CSU_DBUS_POINTER)
#undef CSU_DBUS_POINTER
};

// libdbus-1, opened at the first call and kept; null when it cannot be
// opened or lacks a function (CAMSETUI_NO_DBUS=1 acts as if it were missing).
const DBusFunctions* LoadDBus();
// Whether LoadDBus opened it already (it is never opened otherwise).
bool IsDBusLoaded();

}  // namespace csu::ui::a11y
