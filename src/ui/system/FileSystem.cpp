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

bool ReadFully(int fd, void* buffer, std::size_t bytes) {
  auto* p = static_cast<unsigned char*>(buffer);
  while (bytes > 0) {
    ssize_t n = ::read(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFully(int fd, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (bytes > 0) {
    ssize_t n = ::write(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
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
    return fd_ >= 0 && ReadFully(fd_, buffer, bytes);
  }
  bool Write(const void* data, std::size_t bytes) override {
    if (fd_ < 0) return false;
    if (!WriteFully(fd_, data, bytes)) {
      failed_ = true;
      return false;
    }
    return true;
  }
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
};

EntryKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Folder;
  return S_ISREG(mode) ? EntryKind::File : EntryKind::Other;
}

// The kind of an entry whose listing left it open: a link, or a file system
// that does not give types. One stat, following the link.
EntryKind KindByStat(int folder, const char* name) {
  struct stat st {};
  if (::fstatat(folder, name, &st, 0) == 0) return KindOfMode(st.st_mode);
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    return EntryKind::BrokenLink;
  return EntryKind::File;
}

// Opens a regular file only. The open does not block (a FIFO without a
// writer would wait forever); the descriptor blocks again once it is known
// to be a regular file.
int OpenRegular(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  const int status = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
      fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A save may go where nothing is yet, or over a regular file the user may
// write. A file without any write permission is read-only for everyone, the
// administrator included.
bool MayReplace(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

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

std::unique_ptr<File> RealFileSystem::Open(const std::string& path, OpenMode mode) {
  const int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) return nullptr;
  if (flock(fd, (mode == OpenMode::ReadExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFile>(fd);
}

std::unique_ptr<File> RealFileSystem::Create(const std::string& path) {
  if (!MayReplace(path)) return nullptr;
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

bool RealFileSystem::Exists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<uint64_t> RealFileSystem::FileSize(const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::string RealFileSystem::CurrentDirectory() const {
  // Asked to allocate, getcwd gives a folder of any depth (PATH_MAX is no limit).
  std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), &std::free);
  return path ? std::string(path.get()) : std::string();
}

bool RealFileSystem::SetCurrentDirectory(const std::string& path) {
  return !path.empty() && ::chdir(path.c_str()) == 0;
}

bool RealFileSystem::ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries,
                                   int& error) const {
  entries.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    error = errno;
    ::close(fd);
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (!e) break;
    const char* name = e->d_name;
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
  const int readError = errno;
  ::closedir(dir);
  if (readError != 0) {
    error = readError;
    entries.clear();
    return false;
  }
  return true;
}

std::optional<FileStatus> RealFileSystem::Status(const std::string& path, int& error) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errno;
    if (error == ENOENT && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return FileStatus{EntryKind::BrokenLink, 0, 0};
    return std::nullopt;
  }
  return FileStatus{KindOfMode(st.st_mode), static_cast<uint64_t>(st.st_size),
                    static_cast<int64_t>(st.st_mtim.tv_sec)};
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

// ---- In memory ----

struct MemoryFileSystem::State {
  std::mutex mutex;
  std::map<std::string, std::vector<uint8_t>> files;
  std::set<std::string> failOpen;
  std::map<std::string, std::size_t> writeBudget;
  std::map<std::string, int> readers;
  std::set<std::string> exclusive;
  std::set<std::string> folders;
  std::map<std::string, int> failList;
  std::set<std::string> readOnly;
  std::string cwd = "/";
  bool InReadOnlyFolder(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    return readOnly.count(slash == 0 ? "/" : path.substr(0, slash)) != 0;
  }
};

namespace {

class MemoryFile final : public File {
 public:
  MemoryFile(std::shared_ptr<MemoryFileSystem::State> s, std::string path, bool writing,
             bool exclusive)
      : state_(std::move(s)), path_(std::move(path)), writing_(writing), exclusive_(exclusive) {}
  ~MemoryFile() override { Close(); }

  bool Read(void* buffer, std::size_t bytes) override {
    std::lock_guard lock(state_->mutex);
    if (closed_ || writing_) return false;
    auto it = state_->files.find(path_);
    if (it == state_->files.end() || it->second.size() - std::min(pos_, it->second.size()) < bytes)
      return false;
    std::memcpy(buffer, it->second.data() + pos_, bytes);
    pos_ += bytes;
    return true;
  }
  bool Write(const void* data, std::size_t bytes) override {
    std::lock_guard lock(state_->mutex);
    if (closed_ || !writing_) return false;
    auto budget = state_->writeBudget.find(path_);
    if (budget != state_->writeBudget.end()) {
      if (budget->second < bytes) {
        budget->second = 0;
        return false;
      }
      budget->second -= bytes;
    }
    auto& content = state_->files[path_];
    const auto* p = static_cast<const uint8_t*>(data);
    content.insert(content.end(), p, p + bytes);
    return true;
  }
  std::optional<uint64_t> Size() const override {
    std::lock_guard lock(state_->mutex);
    auto it = state_->files.find(path_);
    if (it == state_->files.end()) return std::nullopt;
    return it->second.size();
  }
  bool Close() override {
    std::lock_guard lock(state_->mutex);
    if (closed_) return true;
    closed_ = true;
    if (exclusive_)
      state_->exclusive.erase(path_);
    else if (--state_->readers[path_] == 0)
      state_->readers.erase(path_);
    return true;
  }

 private:
  std::shared_ptr<MemoryFileSystem::State> state_;
  std::string path_;
  bool writing_;
  bool exclusive_;
  bool closed_ = false;
  std::size_t pos_ = 0;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() : state_(std::make_shared<State>()) {}
MemoryFileSystem::~MemoryFileSystem() = default;

void MemoryFileSystem::AddFile(const std::string& path, std::vector<uint8_t> content) {
  std::lock_guard lock(state_->mutex);
  state_->files[path] = std::move(content);
}

std::optional<std::vector<uint8_t>> MemoryFileSystem::Content(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->files.find(path);
  if (it == state_->files.end()) return std::nullopt;
  return it->second;
}

void MemoryFileSystem::RemoveFile(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  state_->files.erase(path);
}

void MemoryFileSystem::FailOpen(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  state_->failOpen.insert(path);
}

void MemoryFileSystem::FailWritesAfter(const std::string& path, std::size_t bytesAccepted) {
  std::lock_guard lock(state_->mutex);
  state_->writeBudget[path] = bytesAccepted;
}

void MemoryFileSystem::AddFolder(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  state_->folders.insert(path);
}

void MemoryFileSystem::SetReadOnly(const std::string& folder) {
  std::lock_guard lock(state_->mutex);
  state_->readOnly.insert(folder);
}

void MemoryFileSystem::RemoveFolder(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  const std::string prefix = path + "/";
  std::erase_if(state_->files, [&](const auto& f) { return f.first.starts_with(prefix); });
  std::erase_if(state_->folders,
                [&](const std::string& f) { return f == path || f.starts_with(prefix); });
}

void MemoryFileSystem::FailList(const std::string& path, int error) {
  std::lock_guard lock(state_->mutex);
  state_->failList[path] = error;
}

std::unique_ptr<File> MemoryFileSystem::Open(const std::string& path, OpenMode mode) {
  std::lock_guard lock(state_->mutex);
  if (state_->failOpen.count(path) || !state_->files.count(path) || state_->exclusive.count(path))
    return nullptr;
  bool exclusive = mode == OpenMode::ReadExclusive;
  if (exclusive && state_->readers.count(path)) return nullptr;
  if (exclusive)
    state_->exclusive.insert(path);
  else
    ++state_->readers[path];
  return std::make_unique<MemoryFile>(state_, path, false, exclusive);
}

std::unique_ptr<File> MemoryFileSystem::Create(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  if (state_->failOpen.count(path) || state_->exclusive.count(path) ||
      state_->readers.count(path) || state_->InReadOnlyFolder(path))
    return nullptr;
  state_->files[path].clear();
  state_->exclusive.insert(path);
  return std::make_unique<MemoryFile>(state_, path, true, true);
}

bool MemoryFileSystem::ReplaceAtomically(const std::string& path, const void* data,
                                         std::size_t bytes, int& error) {
  std::lock_guard lock(state_->mutex);
  if (state_->failOpen.count(path) || state_->InReadOnlyFolder(path)) {
    error = state_->failOpen.count(path) ? EACCES : EROFS;
    return false;
  }
  auto budget = state_->writeBudget.find(path);
  if (budget != state_->writeBudget.end()) {
    if (budget->second < bytes) {
      error = ENOSPC;
      return false;  // the old content stays
    }
    budget->second -= bytes;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  state_->files[path].assign(p, p + bytes);
  return true;
}

bool MemoryFileSystem::Exists(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  return state_->files.count(path) != 0;
}

std::optional<uint64_t> MemoryFileSystem::FileSize(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->files.find(path);
  if (it == state_->files.end()) return std::nullopt;
  return it->second.size();
}

std::string MemoryFileSystem::CurrentDirectory() const {
  std::lock_guard lock(state_->mutex);
  return state_->cwd;
}

namespace {

// Whether path is a folder of the memory file system: "/", one added, or a
// folder on the way to a file or an added folder.
bool IsMemoryFolder(const MemoryFileSystem::State& s, const std::string& path) {
  if (path == "/" || s.folders.count(path)) return true;
  const std::string prefix = path + "/";
  auto file = s.files.lower_bound(prefix);
  if (file != s.files.end() && file->first.starts_with(prefix)) return true;
  auto folder = s.folders.lower_bound(prefix);
  return folder != s.folders.end() && folder->starts_with(prefix);
}

}  // namespace

bool MemoryFileSystem::ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries,
                                     int& error) const {
  std::lock_guard lock(state_->mutex);
  entries.clear();
  if (auto failure = state_->failList.find(path); failure != state_->failList.end()) {
    error = failure->second;
    return false;
  }
  if (!IsMemoryFolder(*state_, path)) {
    error = state_->files.count(path) ? ENOTDIR : ENOENT;
    return false;
  }
  const std::string prefix = path == "/" ? "/" : path + "/";
  std::set<std::string> seen;
  auto add = [&](const std::string& full, bool isFile) {
    if (!full.starts_with(prefix) || full.size() == prefix.size()) return;
    std::string rest = full.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    const bool folder = !isFile || slash != std::string::npos;
    if (slash != std::string::npos) rest.resize(slash);
    if (seen.insert(rest).second)
      entries.push_back({rest, folder ? EntryKind::Folder : EntryKind::File});
  };
  for (const auto& f : state_->files) add(f.first, true);
  for (const std::string& f : state_->folders) add(f, false);
  return true;
}

std::optional<FileStatus> MemoryFileSystem::Status(const std::string& path, int& error) const {
  std::lock_guard lock(state_->mutex);
  if (auto it = state_->files.find(path); it != state_->files.end())
    return FileStatus{EntryKind::File, it->second.size(), 0};
  if (IsMemoryFolder(*state_, path)) return FileStatus{EntryKind::Folder, 0, 0};
  error = ENOENT;
  return std::nullopt;
}

bool MemoryFileSystem::SetCurrentDirectory(const std::string& path) {
  if (path.empty()) return false;
  std::lock_guard lock(state_->mutex);
  state_->cwd = path;
  return true;
}

bool MemoryFileSystem::CreateFolder(const std::string& path, int& error) {
  std::lock_guard lock(state_->mutex);
  const std::size_t slash = path.rfind('/');
  const std::string parent = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  if (!IsMemoryFolder(*state_, parent)) {
    error = state_->files.count(parent) ? ENOTDIR : ENOENT;
    return false;
  }
  if (state_->readOnly.count(parent)) {
    error = EACCES;
    return false;
  }
  if (IsMemoryFolder(*state_, path) || state_->files.count(path)) {
    error = EEXIST;
    return false;
  }
  state_->folders.insert(path);
  return true;
}

bool MemoryFileSystem::CanWriteIn(const std::string& folder, int& error) const {
  std::lock_guard lock(state_->mutex);
  if (!IsMemoryFolder(*state_, folder)) {
    error = ENOENT;
    return false;
  }
  if (state_->readOnly.count(folder)) {
    error = EACCES;
    return false;
  }
  return true;
}

}  // namespace csu::ui
