#include "ui/system/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "ui/system/FileReplace.h"

namespace csu::ui {

namespace {

// False with the errno value in `error`, or 0 when the file ended first.
bool ReadFully(int fd, void* buffer, std::size_t bytes, int& error) {
  auto* p = static_cast<unsigned char*>(buffer);
  while (bytes > 0) {
    ssize_t n = ::read(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : 0;
      return false;
    }
    p += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFully(int fd, const void* data, std::size_t bytes, int& error) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (bytes > 0) {
    ssize_t n = ::write(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      return false;
    }
    p += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { Close(); }
  bool Read(void* buffer, std::size_t bytes) override {
    return fd_ >= 0 && ReadFully(fd_, buffer, bytes, error_);
  }
  bool Write(const void* data, std::size_t bytes) override {
    if (fd_ < 0) return false;
    if (!WriteFully(fd_, data, bytes, error_)) {
      failed_ = true;
      return false;
    }
    return true;
  }
  int Error() const override { return error_; }
  std::optional<uint64_t> Size() const override {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
  }
  bool Close() override {
    if (fd_ < 0) return !failed_;
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0 && !failed_;
  }

 private:
  int fd_;
  bool failed_ = false;
  int error_ = 0;
};

EntryKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Folder;
  return S_ISREG(mode) ? EntryKind::File : EntryKind::Other;
}

// The kind of an entry whose listing left it open: a link, or a file system
// that does not give types. One stat, following the link.
EntryKind KindByStat(int folder, const char* name) {
  struct stat st {};
  // The name is looked up relative to the open folder, so no full path has to be built.
  if (::fstatat(folder, name, &st, 0) == 0) return KindOfMode(st.st_mode);
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    return EntryKind::BrokenLink;
  // Reached when the entry itself cannot be examined, for instance because it was deleted since
  // the listing.
  return EntryKind::File;
}

// Opens a regular file only. The open does not block (a FIFO without a
// writer would wait forever); the descriptor blocks again once it is known
// to be a regular file. -1 with errno set (EINVAL for no regular file).
int OpenRegular(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = EINVAL;
  } else if (const int status = fcntl(fd, F_GETFL);
             status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// A save may go where nothing is yet, or over a regular file the user may
// write. A file without any write permission is read-only for everyone, the
// administrator included.
bool MayReplace(const std::string& path) {
  struct stat st {};
  // Only a missing entry leaves the way free; another error, such as a folder that may not be
  // searched, refuses the save.
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

// The default for a file system without listings: a plain failure with ENOSYS and no entries.
bool FileSystem::ListDirectory(const std::string&, std::vector<DirectoryEntry>& entries,
                               int& error) const {
  entries.clear();
  error = ENOSYS;
  return false;
}

std::optional<FileStatus> FileSystem::Status(const std::string&, int& error) const {
  error = ENOSYS;
  return std::nullopt;
}

bool FileSystem::CreateFolder(const std::string&, int& error) {
  error = ENOSYS;
  return false;
}

bool FileSystem::CanWriteIn(const std::string&, int&) const {
  return true;
}

std::unique_ptr<File> RealFileSystem::Open(const std::string& path, OpenMode mode, int& error) {
  const int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  if (flock(fd, (mode == OpenMode::ReadExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    error = errno;
    ::close(fd);
    return nullptr;
  }
  error = 0;
  return std::make_unique<PosixFile>(fd);
}

std::unique_ptr<File> RealFileSystem::Create(const std::string& path) {
  if (!MayReplace(path)) return nullptr;
  // O_TRUNC is absent because it would empty the file within open, ahead of the lock.
  const int fd = OpenRegular(path, O_WRONLY | O_CREAT);
  if (fd < 0) return nullptr;
  // Take the lock before emptying the file, so that a reader holding it keeps its data.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFile>(fd);
}

bool RealFileSystem::ReplaceAtomically(const std::string& path, const void* data, std::size_t bytes,
                                       int& error) {
  error = ReplaceFileDurably(path, data, bytes);
  return error == 0;
}

// Follows links, so a dangling one does not exist here, while a folder does.
bool RealFileSystem::Exists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Gives no size for folders, devices and other entries that are not regular files.
std::optional<uint64_t> RealFileSystem::FileSize(const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::string RealFileSystem::CurrentDirectory() const {
  // Asked to allocate, getcwd gives a folder of any depth (PATH_MAX is no limit).
  std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), &std::free);
  // An empty string means that the current folder could not be determined.
  return path ? std::string(path.get()) : std::string();
}

bool RealFileSystem::SetCurrentDirectory(const std::string& path) {
  return !path.empty() && ::chdir(path.c_str()) == 0;
}

// Entries come in the order the system gives them, unsorted. A failure leaves the list empty and
// sets error; success does not touch error.
bool RealFileSystem::ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries,
                                   int& error) const {
  entries.clear();
  // With O_DIRECTORY, a path that is not a folder fails here with ENOTDIR.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  // On success the stream takes over the descriptor and closedir closes it; on failure it still
  // has to be closed here.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    error = errno;
    ::close(fd);
    return false;
  }
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // reset on each pass because the stat calls in KindByStat may have set it.
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (!e) break;
    const char* name = e->d_name;
    // Skips "." and ".." but keeps other names that begin with a dot.
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    EntryKind kind;
    switch (e->d_type) {
      case DT_REG:
        kind = EntryKind::File;
        break;
      case DT_DIR:
        kind = EntryKind::Folder;
        break;
      case DT_LNK:
      case DT_UNKNOWN:
        kind = KindByStat(::dirfd(dir), name);
        break;
      default:
        kind = EntryKind::Other;
        break;
    }
    entries.push_back({name, kind});
  }
  // Saved at once, since closedir may change errno.
  const int readError = errno;
  ::closedir(dir);
  if (readError != 0) {
    error = readError;
    entries.clear();
    return false;
  }
  return true;
}

namespace {

// A path relative to `folder` (AT_FDCWD: as it stands).
std::optional<FileStatus> StatusAt(int folder, const char* path, int& error) {
  struct stat st {};
  if (::fstatat(folder, path, &st, 0) != 0) {
    error = errno;
    if (error == ENOENT && ::fstatat(folder, path, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode))
      return FileStatus{EntryKind::BrokenLink, 0, 0};
    return std::nullopt;
  }
  return FileStatus{KindOfMode(st.st_mode), static_cast<uint64_t>(st.st_size),
                    static_cast<int64_t>(st.st_mtim.tv_sec)};
}

// Names looked up in the folder opened once, without walking its path each time.
class FolderEntryStatus final : public EntryStatus {
 public:
  explicit FolderEntryStatus(int fd) : fd_(fd) {}
  ~FolderEntryStatus() override { ::close(fd_); }
  FolderEntryStatus(const FolderEntryStatus&) = delete;
  FolderEntryStatus& operator=(const FolderEntryStatus&) = delete;
  std::optional<FileStatus> Of(const std::string& name, int& error) const override {
    return StatusAt(fd_, name.c_str(), error);
  }

 private:
  int fd_;
};

}  // namespace

std::shared_ptr<const EntryStatus> FileSystem::EntryStatusForAnyThread(const std::string&) const {
  return nullptr;
}

std::optional<FileStatus> RealFileSystem::Status(const std::string& path, int& error) const {
  return StatusAt(AT_FDCWD, path.c_str(), error);
}

std::shared_ptr<const EntryStatus> RealFileSystem::EntryStatusForAnyThread(
    const std::string& folder) const {
  const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_shared<FolderEntryStatus>(fd);
}

bool RealFileSystem::CreateFolder(const std::string& path, int& error) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  error = errno;
  return false;
}

bool RealFileSystem::CanWriteIn(const std::string& folder, int& error) const {
  // The effective ids decide, as for the write itself (a read-only mount
  // refuses even the superuser).
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
  error = errno;
  return false;
}

std::string ReadFailureReason(int error) {
  switch (error) {
    case ENOENT:
      return "it does not exist";
    case ELOOP:
      return "its path loops through symbolic links";
    case EISDIR:
    case EINVAL:
      return "it is not a regular file";
    case EWOULDBLOCK:
      return "another program holds it locked";
    default:
      return WriteFailureReason(error);  // the same words: permission denied, ...
  }
}

}  // namespace csu::ui
