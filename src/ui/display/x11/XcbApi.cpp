/*
 * Fills the table of xcb pointers by looking up each listed name in two libraries opened at run
 * time. The define must stand before the include: it keeps the header's renaming macros off, so
 * that the names stay plain here and can serve as field names and lookup strings.
 */
#define CSU_XCB_TABLE_ONLY
#include "ui/display/x11/XcbApi.h"

#include <cstdio>

#include "ui/graphics/RuntimeLibrary.h"

namespace csu::ui::x11 {
namespace {

constexpr const char* kXcbSoname = "libxcb.so.1";
constexpr const char* kXcbShmSoname = "libxcb-shm.so.0";

}  // namespace

XcbFunctions xcbApi;

bool LoadXcbLibraries() {
  // The initializer runs once, so a failure is kept too: later calls return false without a new
  // attempt.
  static const bool loaded = [] {
    void* xcb = OpenRuntimeLibrary(kXcbSoname);
    void* shm = xcb != nullptr ? OpenRuntimeLibrary(kXcbShmSoname) : nullptr;
    if (shm == nullptr) {
      std::fprintf(stderr, "camsetui: %s cannot be opened\n",
                   xcb == nullptr ? kXcbSoname : kXcbShmSoname);
      return false;
    }
    XcbFunctions f;
    bool all = true;
    // Every function is looked for, so that each one missing is named.
#define CSU_XCB_BIND(library, soname, name)                         \
  if (!FindRuntimeFunction(library, f.name, #name)) {               \
    std::fprintf(stderr, "camsetui: %s lacks %s\n", soname, #name); \
    all = false;                                                    \
  }
#define CSU_XCB_BIND_CORE(name) CSU_XCB_BIND(xcb, kXcbSoname, name)
#define CSU_XCB_BIND_SHM(name) CSU_XCB_BIND(shm, kXcbShmSoname, name)
    CSU_XCB_FUNCTIONS(CSU_XCB_BIND_CORE)
    CSU_XCB_SHM_FUNCTIONS(CSU_XCB_BIND_SHM)
    f.xcb_shm_id = static_cast<xcb_extension_t*>(dlsym(shm, "xcb_shm_id"));
    if (f.xcb_shm_id == nullptr) {
      std::fprintf(stderr, "camsetui: %s lacks xcb_shm_id\n", kXcbShmSoname);
      all = false;
    }
    if (!all) return false;
    // Copied only when complete; after a failure the shared pointers stay null.
    xcbApi = f;
    return true;
  }();
  return loaded;
}

}  // namespace csu::ui::x11
