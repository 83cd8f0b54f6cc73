#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// File access shared by the settings files: reading a bounded prefix and
// replacing a file without ever leaving it half-written.
namespace csu {

// Reads at most `maxBytes` from the start of the file (all of it when
// maxBytes is SIZE_MAX). Nothing when the file cannot be opened or read, or
// when memory runs out.
std::optional<std::vector<uint8_t>> ReadFilePrefix(const std::string& path, size_t maxBytes);

// Writes `data` to a new file beside `path` and renames it over `path`, so a
// failure at any step leaves the previous file as it was. A symbolic link is
// followed: its target is replaced, the link stays. False on any failure.
bool ReplaceFileContents(const std::string& path, std::span<const uint8_t> data);

// The name proposed when saving: `baseName` when "<dir>/<baseName>.<ext>"
// does not exist, else "<baseName>(k)" for the first free k from 2 up to 999;
// nothing when all of them exist. `exists` answers for a full path.
std::optional<std::string> DefaultSaveName(const std::string& directory,
                                           const std::string& baseName,
                                           const std::string& extension,
                                           const std::function<bool(const std::string&)>& exists);

// The same over the real file system.
bool FileExists(const std::string& path);

}  // namespace csu
