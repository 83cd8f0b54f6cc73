/*
 * Reads settings files within a size limit, replaces them and proposes free names for new ones.
 * Both read functions share one routine and differ only in how they treat a file over the limit.
 * Failures come back as an error number, with a system error where there is one.
 */
#include "files/SettingsFileIo.h"

#include <cerrno>
#include <new>

#include "resources/ResourceStrings.h"
#include "ui/system/FileSystem.h"

namespace csu {

namespace {

// `whole` matters only above the limit: of 5000 bytes with maxBytes 4096, a prefix read returns
// 4096 and a whole read fails with EFBIG.
FileBytes Read(ui::FileSystem& files, const std::string& path, size_t maxBytes, bool whole) {
  FileBytes r;
  std::unique_ptr<ui::File> file = files.Open(path, ui::OpenMode::ReadShared, r.systemError);
  if (!file) {
    r.error = ErrorNumber::FileLoad;
    return r;
  }
  const std::optional<uint64_t> size = file->Size();
  if (!size) {
    file->Close();
    r.error = ErrorNumber::Internal;
    return r;
  }
  if (whole && *size > maxBytes) {
    file->Close();
    r.error = ErrorNumber::FileLoad;
    r.systemError = EFBIG;
    return r;
  }
  // Compared as 64 bits before narrowing, so a huge size is capped rather than truncated.
  const size_t wanted = *size < maxBytes ? static_cast<size_t>(*size) : maxBytes;
  try {
    r.bytes.resize(wanted);
  } catch (const std::bad_alloc&) {
    file->Close();
    r.error = ErrorNumber::Internal;
    return r;
  }
  const bool read = wanted == 0 || file->Read(r.bytes.data(), wanted);
  // Closed even after a failed read. A failure of either clears the bytes, so no partial contents
  // are returned.
  const bool closed = file->Close();
  if (!read || !closed) {
    r.bytes.clear();
    r.error = ErrorNumber::FileLoad;
    r.systemError = file->Error();
  }
  return r;
}

}  // namespace

FileBytes ReadFilePrefix(ui::FileSystem& files, const std::string& path, size_t maxBytes) {
  return Read(files, path, maxBytes, false);
}

FileBytes ReadWholeFile(ui::FileSystem& files, const std::string& path, size_t maxBytes) {
  return Read(files, path, maxBytes, true);
}

bool ReplaceFileContents(ui::FileSystem& files, const std::string& path,
                         std::span<const uint8_t> data) {
  int error = 0;
  return ReplaceFileContents(files, path, data, error);
}

bool ReplaceFileContents(ui::FileSystem& files, const std::string& path,
                         std::span<const uint8_t> data, int& error) {
  return files.ReplaceAtomically(path, data.data(), data.size(), error);
}

std::optional<std::string> DefaultSaveName(const std::string& directory,
                                           const std::string& baseName,
                                           const std::string& extension,
                                           const std::function<bool(const std::string&)>& exists) {
  const std::string prefix = directory.empty() ? std::string() : directory + "/";
  std::string candidate = prefix + baseName + "." + extension;
  int k = 1;
  // k numbers the current candidate: if "Untitled" and "Untitled(2)" exist, the loop stops at 3.
  // It reaches 1000 only when "(999)" is taken too.
  while (k < 1000 && exists(candidate)) {
    ++k;
    candidate = prefix + baseName + "(" + std::to_string(k) + ")." + extension;
  }
  if (k >= 1000) return std::nullopt;
  // `exists` was asked for full paths, but the result leaves out directory and extension.
  if (k == 1) return baseName;
  return baseName + "(" + std::to_string(k) + ")";
}

std::optional<std::string> ProposedSaveName(ui::FileSystem& files, const std::string& directory,
                                            const std::string& extension) {
  const std::string untitled = LoadResourceString(kUntitledStringId);
  if (untitled.empty()) return std::nullopt;
  return DefaultSaveName(directory, untitled, extension,
                         [&files](const std::string& path) { return files.Exists(path); });
}

}  // namespace csu
