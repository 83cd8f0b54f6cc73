/*
 * Reads files up to a byte limit and replaces them through a temporary file, with a helper that
 * proposes an unused name. ReplaceFileContents depends on its order: resolve the link, create the
 * temporary file in the target's folder, copy the permissions, write, sync and close, and only
 * then rename. Failures come back as false or an empty optional, and Descriptor closes what is
 * still open on an early return.
 */
#include "personal/SettingsFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>

namespace csu {
namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  // Clears fd first, so that the destructor cannot close the same number again. The result matters
  // after writing, since close may report an error that write did not.
  bool Close() {
    int f = fd;
    fd = -1;
    return ::close(f) == 0;
  }
};

// A write may take only part of the data: of 100 bytes with 60 accepted, the next round sends the
// last 40.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Without this, rename would replace the link itself. weakly_canonical also accepts a target that
// does not exist yet; on an error the given path is used.
std::string ResolveLink(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    auto target = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return target.string();
  }
  return path;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFilePrefix(const std::string& path, size_t maxBytes) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  std::vector<uint8_t> data;
  try {
    size_t expected = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    data.resize(std::min(expected, maxBytes));
    size_t got = 0;
    for (;;) {
      // A 10-byte file with a limit of 5000 fills its 10 bytes, grows to 4096, reads 0 and is cut
      // back to 10.
      if (got == data.size()) {
        if (data.size() >= maxBytes) break;
        // The file may be longer than it said (or give no size at all).
        data.resize(std::min(maxBytes, std::max<size_t>(data.size() * 2, 4096)));
      }
      ssize_t n = ::read(file.fd, data.data() + got, data.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return std::nullopt;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    data.resize(got);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!file.Close()) return std::nullopt;
  return data;
}

bool ReplaceFileContents(const std::string& requested, std::span<const uint8_t> data) {
  static std::atomic<unsigned> counter{0};
  const std::string path = ResolveLink(requested);
  const std::filesystem::path target(path);
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  const std::string stem = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid());

  Descriptor file;
  std::string temp;
  for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
    temp = (dir / (stem + "-" + std::to_string(counter++))).string();
    // 0666 lets the umask decide, as for any newly created file.
    file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0 && errno != EEXIST) return false;
  }
  if (file.fd < 0) return false;

  // An existing file keeps its permissions.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ::fchmod(file.fd, st.st_mode & 07777);

  // Synced before the rename, so that after a crash the name does not lead to data that never
  // reached the disk.
  bool ok = WriteAll(file.fd, data.data(), data.size()) && ::fsync(file.fd) == 0;
  // Close comes first in the expression so that it runs even when writing failed.
  ok = file.Close() && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; failing here cannot lose the old data.
  Descriptor folder{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0) ::fsync(folder.fd);
  return true;
}

std::optional<std::string> DefaultSaveName(const std::string& directory,
                                           const std::string& baseName,
                                           const std::string& extension,
                                           const std::function<bool(const std::string&)>& exists) {
  const std::string prefix = directory.empty() ? std::string() : directory + "/";
  std::string candidate = prefix + baseName + "." + extension;
  int k = 1;
  // k reaches 1000 only after "(999)" was found to exist; with the plain name and "(2)" taken, the
  // loop stops at k = 3.
  while (k < 1000 && exists(candidate)) {
    ++k;
    candidate = prefix + baseName + "(" + std::to_string(k) + ")." + extension;
  }
  if (k >= 1000) return std::nullopt;
  if (k == 1) return baseName;
  return baseName + "(" + std::to_string(k) + ")";
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace csu
