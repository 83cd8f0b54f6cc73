#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "ui/graphics/EmbeddedFont.h"
#include "ui/graphics/FallbackMemo.h"
#include "ui/graphics/Font.h"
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

// The memo of the fonts that stand in for the dialog font, of one face (the
// font file above) and a few answers, read against a made-up state of the
// font memo; split where its answers start. What comes before names the font
// file as it is in this run, so the target puts it before what it is fed.
inline const ui::FontInput& CacheFuzzFontMemo() {
  static const ui::FontInput memo{"", true, 1, 2, 3};
  return memo;
}
inline std::pair<std::string, std::string> CacheFuzzFallbackMemo() {
  ui::FallbackMemo memo;
  memo.faces.push_back({CacheFuzzFontFile(), 0});
  memo.faceOf = {{0xD8, 0}, {0x5199, -1}};
  const std::string text =
      ui::FallbackMemoText(ui::Font::kDialogFamily, CacheFuzzFontFile(), CacheFuzzFontMemo(), memo);
  const std::size_t answers = std::min(text.find("\nchar\t") + 1, text.size());
  return {text.substr(0, answers), text.substr(answers)};
}

// The memo compares the environment: the same one in every run.
inline void FixCacheEnvironment() {
  for (const char* name : ui::FontMemoEnvironment()) setenv(name, "fuzz", 1);
}

}  // namespace csu::fuzzing
