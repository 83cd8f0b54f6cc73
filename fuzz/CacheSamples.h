#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui/graphics/EmbeddedFont.h"
#include "ui/graphics/FontLookup.h"

namespace csu::fuzzing {

// The font file the cache readers are fed for: the compiled-in copy of the
// dialog font, at a path that stays the same between runs, so that memos
// kept in the corpus name it.
inline const std::string& CacheFuzzFontFile() {
  static const std::string path = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "camsetui-fuzz";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "DejaVuSansCondensed.ttf").string();
    // Written beside it and renamed, as parallel jobs write it at once.
    const std::string temp = file + "." + std::to_string(getpid());
    const auto data = ui::EmbeddedFontData();
    std::ofstream(temp, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    std::filesystem::rename(temp, file);
    return file;
  }();
  return path;
}

// The memo compares the environment: the same one in every run.
inline void FixCacheEnvironment() {
  for (const char* name : ui::FontMemoEnvironment()) setenv(name, "fuzz", 1);
}

}  // namespace csu::fuzzing
