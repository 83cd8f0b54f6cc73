/*
 * Opens libdbus-1 at run time, once per process, and keeps the table of its functions; LoadDBus
 * does the work on its first call, while IsDBusLoaded just reads a flag and so never causes the
 * load.
 */
#include "ui/accessibility/DBusLibrary.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "ui/graphics/RuntimeLibrary.h"

namespace csu::ui::a11y {

namespace {

std::atomic<bool> loaded{false};

bool Bind(void* library, DBusFunctions& f) {
  bool ok = true;
// The lookup stands before "&& ok", so the remaining names are still looked up after one is
// missing.
#define CSU_DBUS_BIND(name) ok = FindRuntimeFunction(library, f.name, #name) && ok;
  CSU_DBUS_FUNCTIONS(CSU_DBUS_BIND)
#undef CSU_DBUS_BIND
  return ok;
}

}  // namespace

const DBusFunctions* LoadDBus() {
  static const DBusFunctions* functions = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    const char* off = std::getenv("CAMSETUI_NO_DBUS");
    if (off && std::strcmp(off, "1") == 0) return;
    functions = LoadRuntimeLibrary<DBusFunctions>("libdbus-1.so.3", Bind);
    loaded.store(functions != nullptr);
  });
  return functions;
}

bool IsDBusLoaded() {
  return loaded.load();
}

}  // namespace csu::ui::a11y
