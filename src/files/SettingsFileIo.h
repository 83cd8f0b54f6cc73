#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "camera/ErrorNumber.h"

namespace csu::ui {
class FileSystem;
}

// File access shared by the settings files, over the UI layer's file
// service so that tests can put files in memory and make them fail.
namespace csu {

struct FileBytes {
  ErrorNumber error = ErrorNumber::None;
  // With FileLoad, the errno value of what failed, where the system gave
  // one (ui::ReadFailureReason says what it means).
  int systemError = 0;
  std::vector<uint8_t> bytes;
};

// Opens the file for shared reading and reads its first min(size, maxBytes)
// bytes. FileLoad when it cannot be opened or read or is no regular file (a
// FIFO or a device is refused before anything is read, and never blocks);
// Internal when its size cannot be taken or memory runs out.
FileBytes ReadFilePrefix(ui::FileSystem& files, const std::string& path, size_t maxBytes);

// Reads the whole file; one larger than maxBytes is refused (FileLoad)
// without being read.
FileBytes ReadWholeFile(ui::FileSystem& files, const std::string& path, size_t maxBytes);

// Replaces the file with `data` through a temporary file and a rename, so
// that a failure at any step leaves the previous file as it was. A target
// that is no regular file or that the user may not write is refused and left
// untouched.
bool ReplaceFileContents(ui::FileSystem& files, const std::string& path,
                         std::span<const uint8_t> data);
// The same, with the errno value of a failure in `error`
// (ui::WriteFailureReason says what it means).
bool ReplaceFileContents(ui::FileSystem& files, const std::string& path,
                         std::span<const uint8_t> data, int& error);

// The name proposed when saving: `baseName` when "<dir>/<baseName>.<ext>"
// does not exist, else "<baseName>(k)" for the first free k from 2 up to 999;
// nothing when all of them exist. `exists` answers for a full path.
std::optional<std::string> DefaultSaveName(const std::string& directory,
                                           const std::string& baseName,
                                           const std::string& extension,
                                           const std::function<bool(const std::string&)>& exists);

// The same with the string table's "Untitled" (string 18) over the file
// service; nothing when the string cannot be loaded.
inline constexpr int kUntitledStringId = 18;
std::optional<std::string> ProposedSaveName(ui::FileSystem& files, const std::string& directory,
                                            const std::string& extension);

}  // namespace csu
