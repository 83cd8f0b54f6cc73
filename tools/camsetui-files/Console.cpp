/*
 * Gives the tool its input, output and file system in two forms: over the process's descriptors,
 * or wholly in memory. Both keep the same rule for input: at most `limit` bytes come back, and a
 * flag tells whether there was more.
 */
#include "Console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ui/system/FileSystem.h"

namespace csu::files {
namespace {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // write() may take fewer bytes than it was given, so the loop goes on with the rest until none
    // is left.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

class ProcessConsole final : public Console {
 public:
  ui::FileSystem& Files() override { return files_; }

  InputRead ReadInput(size_t limit) override {
    InputRead r;
    char chunk[65536];
    while (r.bytes.size() <= limit) {
      // Asks for one byte beyond the limit at most: with a limit of 10 and 8 bytes read, it asks
      // for 3. An input of exactly `limit` bytes therefore ends at the zero read below, with
      // `more` still false.
      const size_t want = std::min(sizeof chunk, limit + 1 - r.bytes.size());
      const ssize_t n = ::read(STDIN_FILENO, chunk, want);
      if (n < 0) {
        if (errno == EINTR) continue;
        // The bytes read before the failure stay in the result, so a caller has to look at `error`
        // first.
        r.error = errno;
        return r;
      }
      if (n == 0) return r;
      r.bytes.insert(r.bytes.end(), chunk, chunk + n);
    }
    // One byte past the limit tells that there is more.
    r.bytes.resize(limit);
    r.more = true;
    return r;
  }

  bool InputIsTerminal() const override { return ::isatty(STDIN_FILENO) == 1; }
  bool OutputIsTerminal() const override { return ::isatty(STDOUT_FILENO) == 1; }
  int WriteOutput(std::string_view bytes) override { return WriteAll(STDOUT_FILENO, bytes); }
  void WriteError(std::string_view bytes) override { WriteAll(STDERR_FILENO, bytes); }

  bool SameFile(const std::string& a, const std::string& b) const override {
    struct stat sa {
    }, sb{};
    // Device and inode together identify a file, whatever its name. When either name cannot be
    // looked up the answer is false, even for two equal names.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  }

 private:
  ui::RealFileSystem files_;
};

}  // namespace

std::unique_ptr<Console> MakeProcessConsole() {
  return std::make_unique<ProcessConsole>();
}

InputRead MemoryConsole::ReadInput(size_t limit) {
  InputRead r;
  // A second read finds nothing, like a stream that is already at its end.
  if (inputRead_) return r;
  inputRead_ = true;
  r.more = input_.size() > limit;
  r.bytes.assign(input_.begin(),
                 input_.begin() + static_cast<std::ptrdiff_t>(std::min(limit, input_.size())));
  return r;
}

int MemoryConsole::WriteOutput(std::string_view bytes) {
  output.append(bytes);
  return 0;
}

bool MemoryConsole::SameFile(const std::string& a, const std::string& b) const {
  // Names are compared as text, so two spellings of one path count as different files here.
  return a == b && files_.Exists(a);
}

}  // namespace csu::files
