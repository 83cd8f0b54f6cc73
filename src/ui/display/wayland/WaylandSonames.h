#pragma once

// The libraries the Wayland presenter opens at run time, by soname (nothing
// of Wayland is linked): what a package of the library declares it needs.
namespace csu::ui::wayland {

inline constexpr const char* kWaylandClientSoname = "libwayland-client.so.0";
inline constexpr const char* kXkbcommonSoname = "libxkbcommon.so.0";
inline constexpr const char* kWaylandCursorSoname = "libwayland-cursor.so.0";
inline constexpr const char* kLibdecorSoname = "libdecor-0.so.0";

}  // namespace csu::ui::wayland
