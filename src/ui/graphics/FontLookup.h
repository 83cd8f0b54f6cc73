#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace csu::ui {

// Finding the dialog font's file. fontconfig answers only after reading its
// whole configuration, which takes milliseconds at every start. Its answer
// depends on nothing but that configuration, the font folders, its caches and
// a few environment variables, so the answer is kept in a small memo together
// with the state (time, size, inode) of every file and folder it read and of
// the places a user's configuration could appear. While all of them and the
// environment are unchanged, the memo gives the same file without starting
// fontconfig; after any change fontconfig is asked again.

// One file or folder the answer depends on, as it was.
struct FontInput {
  std::string path;
  bool exists = false;
  int64_t mtimeNs = 0;
  int64_t size = 0;
  uint64_t inode = 0;
  friend bool operator==(const FontInput&, const FontInput&) = default;
};
FontInput StateOf(const std::string& path);

// The tab-separated fields of a line of a memo, as views into it, into
// fields (its room reused).
void SplitFields(std::string_view line, std::vector<std::string_view>& fields);

// fontconfig's answer for a family: the file (empty: no font of that family)
// and every path it depends on.
struct FontAnswer {
  std::string file;
  std::vector<std::string> inputs;
};

// The memo for a family and the glyph file of a font file, in
// $XDG_CACHE_HOME/camsetui/, else ~/.cache/camsetui/; empty when neither can be named.
std::string FontMemoPath(std::string_view family);
std::string GlyphFilePath(std::string_view fontFile);

// A whole regular file of at most `limit` bytes; nothing when it cannot be
// read, is larger, or is no regular file (a FIFO, a device or a folder is
// refused without blocking).
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit = 1u << 20);
// Writes a file of the cache folder (made as needed, the user's own) through a
// new file renamed over the old one, so that a reader never sees half of it.
// New files that earlier writes of it left behind (more than a minute old)
// are removed first.
bool WriteCacheFile(const std::string& path, std::string_view bytes);
// The file the memo holds for the family, when the memo reads and every input
// and the environment are as they were; nullopt otherwise.
std::optional<std::string> ReadFontMemo(const std::string& memoPath, std::string_view family);
// The same for the memo's text.
std::optional<std::string> ReadFontMemoText(std::string_view text, std::string_view family);
// Keeps the answer with the present state of its inputs and the environment
// (written to a new file, then renamed over the old one). False when it
// cannot be written.
bool WriteFontMemo(const std::string& memoPath, std::string_view family, const FontAnswer& answer);

// The environment variables the memo compares: those fontconfig reads.
std::span<const char* const> FontMemoEnvironment();

// Asks fontconfig (a configuration of its own, destroyed afterwards).
FontAnswer AskFontconfig(std::string_view family);

// The memo's answer, else fontconfig's (which is then kept). With memoState:
// the memo's state when it holds the answer given (it was read, or written
// just now); one that does not exist otherwise.
std::string FindFontFile(std::string_view family, FontInput* memoState = nullptr);

}  // namespace csu::ui
