/*
 * Keeps small named files in a per-user folder. Reading and writing both settle the folder first
 * and check the name, then work on open descriptors so that their checks apply to the very file or
 * folder they use. A write fills a temporary file, flushes it and renames it over the name, and
 * then clears out old temporaries.
 */
#include "ui/system/StateStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <random>

namespace csu::ui {

namespace {

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  // A relative value counts as unset, since it would depend on the current folder.
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string Home() {
  if (std::string home = AbsoluteEnv("HOME"); !home.empty()) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
    return user->pw_dir;
  return {};
}

// Closes a descriptor when it goes.
struct Descriptor {
  explicit Descriptor(int value) : fd(value) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd;
};

// Makes the folder and the ones above it that are missing, for the user alone.
bool MakeFolders(const std::string& folder) {
  // Starts past the root's slash and makes one level at a time: "/a/b" gives "/a", then "/a/b".
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // EEXIST is also what a plain file of that name gives, so the stat below still has to confirm
    // a folder.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// New files that a writer killed halfway left beside the name: those older
// than a few minutes are no one's any more.
void RemoveStaleTemporaries(int dirFd, std::string_view name) {
  // A second descriptor, because closedir closes the one it was given while dirFd stays the
  // caller's.
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const std::string prefix = "." + std::string(name) + ".";
  const time_t now = ::time(nullptr);
  // Entries of other names count too, which bounds the work a write does in a large folder.
  for (int seen = 0; seen < 256; ++seen) {
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    if (std::string_view(entry->d_name).substr(0, prefix.size()) != prefix) continue;
    struct stat st {};
    // The age limit of 600 seconds spares a temporary that another process is still filling.
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtime > 600)
      ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace

bool IsStateFileName(std::string_view name) {
  // With '/' not among the allowed characters, a name cannot lead out of the folder. Refusing a
  // leading '.' rules out "." and ".." and also the names of Write's temporaries.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

std::string UserStateStore::Folder() const {
  if (!folder_.empty()) return folder_;
  if (std::string state = AbsoluteEnv("XDG_STATE_HOME"); !state.empty()) return state + "/camsetui";
  if (std::string home = Home(); !home.empty()) return home + "/.local/state/camsetui";
  return {};
}

std::optional<std::string> UserStateStore::Read(std::string_view name, std::size_t maxBytes) const {
  const std::string folder = Folder();
  if (folder.empty() || !IsStateFileName(name)) return std::nullopt;
  const std::string path = folder + "/" + std::string(name);
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.fd < 0) return std::nullopt;
  struct stat st {};
  // The size is checked before the buffer is made, so maxBytes also bounds the memory used.
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<uint64_t>(st.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // it shrank while read: take nothing
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

bool UserStateStore::Write(std::string_view name, std::string_view bytes) {
  const std::string folder = Folder();
  if (folder.empty() || !IsStateFileName(name) || !MakeFolders(folder)) return false;
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return false;
  // A new file of its own beside the name, renamed over it once complete.
  std::random_device seed;
  std::mt19937 random(seed());
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
    temp = "." + std::string(name) + "." + std::to_string(::getpid()) + "." +
           std::to_string(random() % 1000000);
    // O_EXCL makes a name already taken fail with EEXIST, and the loop then draws another number;
    // other errors end the write.
    fd = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The bytes must be on disk before the rename, or a crash could leave the name on an incomplete
  // file.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close stands first so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::renameat(dir.fd, temp.c_str(), dir.fd, std::string(name).c_str()) == 0;
  if (!ok) {
    ::unlinkat(dir.fd, temp.c_str(), 0);
    return false;
  }
  // The rename itself survives a crash once the folder is on disk.
  ::fsync(dir.fd);
  RemoveStaleTemporaries(dir.fd, name);
  return true;
}

}  // namespace csu::ui
