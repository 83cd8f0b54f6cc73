#include "ui/graphics/EmbeddedFont.h"

// CSU_EMBEDDED_FONT_PATH names the TrueType file; the assembler copies it in.
// It sits in 64 KiB blocks of its own: the kernel maps a block of pages around
// each page read, and the data beside it, read at every start, must not bring
// in parts of a font that is only the fallback.
__asm__(
    ".section .rodata\n"
    ".balign 65536\n"
    ".global csu_embedded_font_begin\n"
    ".hidden csu_embedded_font_begin\n"
    "csu_embedded_font_begin:\n"
    ".incbin \"" CSU_EMBEDDED_FONT_PATH
    "\"\n"
    ".global csu_embedded_font_end\n"
    ".hidden csu_embedded_font_end\n"
    "csu_embedded_font_end:\n"
    ".balign 65536\n"
    ".previous\n");

extern "C" const uint8_t csu_embedded_font_begin[];
extern "C" const uint8_t csu_embedded_font_end[];

namespace csu::ui {

std::span<const uint8_t> EmbeddedFontData() {
  return {csu_embedded_font_begin,
          static_cast<std::size_t>(csu_embedded_font_end - csu_embedded_font_begin)};
}

}  // namespace csu::ui
