#pragma once

#include <cstdint>
#include <span>

namespace csu::ui {

// The dialog font's TrueType file, compiled into the library so that text is
// drawn even on a machine where fontconfig finds no such font.
std::span<const uint8_t> EmbeddedFontData();

}  // namespace csu::ui
