#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace csu::ui {

enum class OpenMode {
  ReadShared,     // others may read it at the same time
  ReadExclusive,  // fails while anyone else has it open
};

// An open file. Reads and writes move a fixed number of bytes: anything short is a failure.
class File {
 public:
  virtual ~File() = default;
  virtual bool Read(void* buffer, std::size_t bytes) = 0;
  virtual bool Write(const void* data, std::size_t bytes) = 0;
  virtual std::optional<uint64_t> Size() const = 0;
  // The errno value of the last Read or Write that failed; 0 when none did or
  // the failure had none (the file ended early).
  virtual int Error() const { return 0; }
  // Flushes; false when written data could not be stored.
  virtual bool Close() = 0;
};

// What a folder entry is. Links are followed: a link to a folder is a
// folder, and a link whose target is missing is a broken link.
enum class EntryKind : uint8_t { File, Folder, BrokenLink, Other };

// One entry of a folder listing: its name on disk (any bytes but '/' and NUL,
// not necessarily UTF-8) and its kind, taken from the listing itself where
// the file system gives it, so that listing a large folder needs no stat.
struct DirectoryEntry {
  std::string name;
  EntryKind kind = EntryKind::File;
};

// What a stat of a path tells, links followed.
struct FileStatus {
  EntryKind kind = EntryKind::File;
  uint64_t size = 0;
  int64_t modified = 0;  // seconds since 1970, UTC
};

// The status of the entries of one folder, by name, links followed (see
// FileSystem::Status).
class EntryStatus {
 public:
  virtual ~EntryStatus() = default;
  virtual std::optional<FileStatus> Of(const std::string& name, int& error) const = 0;
};

// Files and the process's current directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null when the file does not exist, is no regular file (a FIFO, a device,
  // a folder) or cannot be opened in that mode, with the errno value in
  // `error` (ENOENT, EACCES, ELOOP, ENAMETOOLONG, EINVAL for one that is no
  // regular file, EWOULDBLOCK while a lock that the mode cannot share is held;
  // ReadFailureReason says what it means). Never blocks on the open.
  virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode, int& error) = 0;
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) {
    int error = 0;
    return Open(path, mode, error);
  }
  // Creates the file, replacing one that exists; open for writing. Like
  // ReplaceAtomically it refuses a target that is no regular file or that the
  // user may not write, and leaves it as it was.
  virtual std::unique_ptr<File> Create(const std::string& path) = 0;
  // Writes data to a temporary file in the same folder and renames it over path,
  // so that path holds either the old or the new content, never a part
  // (RealFileSystem: ReplaceFileDurably in FileReplace.h). False with the
  // errno value in `error` (ENOSPC, EROFS, EACCES, ENAMETOOLONG, ENOENT for a
  // missing folder, ...; WriteFailureReason says what it means).
  virtual bool ReplaceAtomically(const std::string& path, const void* data, std::size_t bytes,
                                 int& error) = 0;
  bool ReplaceAtomically(const std::string& path, const void* data, std::size_t bytes) {
    int error = 0;
    return ReplaceAtomically(path, data, bytes, error);
  }
  virtual bool Exists(const std::string& path) const = 0;
  virtual std::optional<uint64_t> FileSize(const std::string& path) const = 0;
  virtual std::string CurrentDirectory() const = 0;
  virtual bool SetCurrentDirectory(const std::string& path) = 0;

  // Folder listings. The base class lists nothing (error ENOSYS), so that a
  // double without folders still builds.
  // The entries of a folder except "." and "..", in no particular order.
  // False with the errno value in `error` when the folder cannot be read.
  virtual bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries,
                             int& error) const;
  // The status of a path; a link whose target is missing gives kind BrokenLink.
  // Empty with the errno value in `error` (ENOENT, EACCES, ENAMETOOLONG, ...).
  virtual std::optional<FileStatus> Status(const std::string& path, int& error) const;
  // Status of a folder's entries by their names, for looking up a large
  // folder on threads of their own: any thread may ask at once, also after
  // this object is gone. Null when there is none (the base class) or the
  // folder cannot be opened.
  virtual std::shared_ptr<const EntryStatus> EntryStatusForAnyThread(
      const std::string& folder) const;
  // Creates a folder. False with the errno value (EEXIST, EACCES, ENOENT, ...);
  // the base class creates nothing (ENOSYS).
  virtual bool CreateFolder(const std::string& path, int& error);
  // Whether the user may create and replace files in a folder; false with the
  // errno value (EACCES, EROFS, ...). The base class answers true: the
  // attempt itself tells.
  virtual bool CanWriteIn(const std::string& folder, int& error) const;
};

// The real file system (POSIX). Exclusive and shared opens take advisory locks.
class RealFileSystem final : public FileSystem {
 public:
  using FileSystem::Open;
  using FileSystem::ReplaceAtomically;
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode, int& error) override;
  std::unique_ptr<File> Create(const std::string& path) override;
  bool ReplaceAtomically(const std::string& path, const void* data, std::size_t bytes,
                         int& error) override;
  bool Exists(const std::string& path) const override;
  std::optional<uint64_t> FileSize(const std::string& path) const override;
  std::string CurrentDirectory() const override;
  bool SetCurrentDirectory(const std::string& path) override;
  bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries,
                     int& error) const override;
  std::optional<FileStatus> Status(const std::string& path, int& error) const override;
  std::shared_ptr<const EntryStatus> EntryStatusForAnyThread(
      const std::string& folder) const override;
  bool CreateFolder(const std::string& path, int& error) override;
  bool CanWriteIn(const std::string& folder, int& error) const override;
};

// What the errno value of a failed open or read means, for a message after
// "cannot be read: ": "permission denied", "the name is too long", "another
// program holds it locked", ...
std::string ReadFailureReason(int error);

}  // namespace csu::ui
