#include "ui/system/FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace csu::ui {

namespace {

// A temporary left this long by a writer that holds no lock on it is stale.
constexpr time_t kStaleSeconds = 60;
constexpr std::size_t kRandomLength = 6;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }
  int Get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes, with the error a late write-back reports (some network file
  // systems report a full disk only here).
  int Close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file reached through a symbolic link is replaced where the link points,
// so that the link survives the save; a link whose target is missing is
// replaced itself.
std::string ResolveLink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
  return target ? std::string(target.get()) : path;
}

// The mode a newly created file gets: 0666 less the process's umask, read
// from /proc because umask() cannot be queried without changing it.
mode_t NewFileMode() {
  mode_t mask = 022;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[128];
    while (std::fgets(line, sizeof line, status)) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  return 0666 & ~mask;
}

// The temporaries' names: "." and the name, shortened at a UTF-8 character
// boundary where the folder's name limit needs it, ".", then six random
// letters or digits (as mkstemp makes them).
std::string TemporaryStem(const std::string& name, long limit) {
  const std::size_t fixed = 2 + kRandomLength;
  std::size_t keep = name.size();
  if (limit > 0 && keep + fixed > static_cast<std::size_t>(limit)) {
    keep = static_cast<std::size_t>(limit) > fixed ? static_cast<std::size_t>(limit) - fixed : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  }
  return "." + name.substr(0, keep) + ".";
}

bool IsRandomPart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string RandomPart() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string part(kRandomLength, 'x');
  for (char& c : part) c = kLetters[random() % (sizeof kLetters - 1)];
  return part;
}

// Removes what an earlier save of this name left behind: regular files of
// the temporaries' pattern, the user's own, older than kStaleSeconds and
// locked by no writer (a writer holds its lock until the rename).
void RemoveStaleTemporaries(int folder, const std::string& stem) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  std::vector<std::string> stale;
  const time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.size() != stem.size() + kRandomLength || !name.starts_with(stem)) continue;
    bool pattern = true;
    for (char c : name.substr(stem.size())) pattern = pattern && IsRandomPart(c);
    if (!pattern) continue;
    struct stat st {};
    if (::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && now - st.st_mtime > kStaleSeconds)
      stale.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) {
    Descriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file that was looked at, not one made under its name since.
    struct stat open {};
    struct stat named {};
    if (::fstat(fd.Get(), &open) == 0 &&
        ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        open.st_ino == named.st_ino && open.st_dev == named.st_dev)
      ::unlinkat(folder, name.c_str(), 0);
  }
}

int WriteAll(int fd, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (bytes > 0) {
    const ssize_t n = ::write(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    p += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Gives the new file the owner, group and permissions of the one it
// replaces, as far as the process may: only root may give a file away, a
// user may give it a group of their own. Failures leave the new file the
// user's own with the permissions it had (0600) or, where the file system
// keeps none (a memory card's), whatever it shows.
void KeepOwnerAndMode(int fd, const struct stat* old, mode_t mode) {
  struct stat now {};
  if (old && ::fstat(fd, &now) == 0 && (now.st_uid != old->st_uid || now.st_gid != old->st_gid)) {
    if (::fchown(fd, old->st_uid, old->st_gid) != 0)
      ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  }
  // After the owner: a change of owner clears the set-user and set-group bits.
  ::fchmod(fd, mode);
}

// Gives an unnamed file a name in the folder.
int LinkUnnamed(int fd, int folder, const std::string& name) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, proc, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  const int error = errno;
  // Without /proc, where the process may link by descriptor.
  if (error == ENOENT && ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return error;
}

// Errors of O_TMPFILE that mean the kernel or file system has no unnamed
// files, so that a named temporary must do.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOTSUP;
}

struct Target {
  int folder;
  std::string name;
  std::string stem;
  const struct stat* old;  // null: nothing there yet
  mode_t mode;
};

// Writes the content to a new file and puts it in place under the target's
// name. `unnamed`: through an unnamed file; false after the attempt fails
// for want of one.
int WriteAndPlace(const Target& t, const void* data, std::size_t bytes, bool& unnamed) {
  Descriptor file;
  std::string temporary;
  if (unnamed) {
    file.Reset(::openat(t.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.Get() < 0) {
      if (!NoUnnamedFiles(errno)) return errno;
      unnamed = false;
    }
  }
  if (!unnamed) {
    for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
      temporary = t.stem + RandomPart();
      file.Reset(::openat(t.folder, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (file.Get() < 0 && errno != EEXIST) return errno;
    }
    if (file.Get() < 0) return EEXIST;
  }
  // Held until the rename, so that no other save takes it for stale.
  ::flock(file.Get(), LOCK_EX | LOCK_NB);
  auto fail = [&](int error) {
    if (!temporary.empty()) ::unlinkat(t.folder, temporary.c_str(), 0);
    return error;
  };
  if (int error = WriteAll(file.Get(), data, bytes)) return fail(error);
  KeepOwnerAndMode(file.Get(), t.old, t.mode);
  if (::fsync(file.Get()) != 0) return fail(errno);
  if (unnamed) {
    // Where nothing is yet the file goes straight in; over an old file it
    // needs a name of its own for the rename.
    int error = t.old ? EEXIST : LinkUnnamed(file.Get(), t.folder, t.name);
    if (error == 0) return file.Close();
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      temporary = t.stem + RandomPart();
      error = LinkUnnamed(file.Get(), t.folder, temporary);
    }
    if (error != 0) {
      temporary.clear();
      if (error == EEXIST || error == ENOSPC || error == EDQUOT || error == EROFS ||
          error == EACCES || error == EIO)
        return error;
      unnamed = false;  // cannot be linked in (no /proc): a named temporary instead
      return -1;
    }
  }
  if (int error = file.Close()) return fail(error);
  if (::renameat(t.folder, temporary.c_str(), t.folder, t.name.c_str()) != 0) return fail(errno);
  return 0;
}

}  // namespace

int ReplaceFileDurably(const std::string& requested, const void* data, std::size_t bytes,
                       Temporary first) {
  const std::string path = ResolveLink(requested);
  Target t;
  t.name = NameOf(path);
  if (t.name.empty() || t.name == "." || t.name == "..") return EISDIR;
  Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) return errno;
  t.folder = folder.Get();
  const long limit = ::fpathconf(t.folder, _PC_NAME_MAX);
  if (limit > 0 && t.name.size() > static_cast<std::size_t>(limit)) return ENAMETOOLONG;

  struct stat old {};
  if (::fstatat(t.folder, t.name.c_str(), &old, 0) == 0) {
    if (S_ISDIR(old.st_mode)) return EISDIR;
    if (!S_ISREG(old.st_mode)) return EINVAL;
    // A file without any write permission is read-only for everyone, the
    // administrator included.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    if (::faccessat(t.folder, t.name.c_str(), W_OK, 0) != 0) return errno;
    t.old = &old;
    t.mode = old.st_mode & 07777;
  } else {
    if (errno != ENOENT) return errno;
    t.old = nullptr;
    t.mode = NewFileMode();
  }
  t.stem = TemporaryStem(t.name, limit > 0 ? limit : NAME_MAX);
  RemoveStaleTemporaries(t.folder, t.stem);

  bool unnamed = first == Temporary::UnnamedWherePossible;
  int error = WriteAndPlace(t, data, bytes, unnamed);
  if (error < 0) error = WriteAndPlace(t, data, bytes, unnamed);
  if (error != 0) return error;
  // The rename is durable only once the folder is; a file system that
  // cannot sync a folder still holds the new content under the name.
  ::fsync(t.folder);
  return 0;
}

std::string WriteFailureReason(int error) {
  switch (error) {
    case 0:
      return {};
    case ENOSPC:
      return "no space is left on the device";
    case EDQUOT:
      return "the disk quota is used up";
    case EROFS:
      return "the file system is read-only";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENAMETOOLONG:
      return "the name is too long";
    case ENOENT:
      return "the folder does not exist";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case EISDIR:
      return "a folder has that name";
    case EINVAL:
      return "it is not a regular file";
    case EIO:
      return "an input/output error occurred";
    default:
      break;
  }
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace csu::ui
