#pragma once

// The pointer's arrow from the user's cursor theme, read from the theme's
// one file for it (the Xcursor format) at one size: loading a whole theme
// costs the process a megabyte and more for the one arrow the dialogs show.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace csu::ui::wayland {

// One cursor image; its pixels are premultiplied ARGB, as wl_shm's ARGB8888.
struct CursorImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<uint32_t> pixels;
};

// The image of the nominal size nearest `size` in the cursor file open on
// fd (the first one of that size: an animation's first frame); nullopt
// when the file is not a cursor file or is damaged.
std::optional<CursorImage> ReadCursorFile(int fd, int size);

// The folders cursor themes are looked for in: XCURSOR_PATH, else the usual ones.
std::vector<std::string> CursorThemeFolders();

// The first of the names found in the theme ("" is "default") or in the
// themes it inherits, read at `size`; only that file is read. nullopt when
// none is found or the file found is damaged.
std::optional<CursorImage> LoadThemeCursor(const std::string& theme,
                                           std::initializer_list<const char*> names, int size);

}  // namespace csu::ui::wayland
