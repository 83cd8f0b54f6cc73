#include "ui/system/HelpService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace csu::ui {

namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file URL for an absolute path, with every byte that could end or change
// the path in a URL (blanks, '#', '%', '?', ...) percent-encoded.
std::string FileUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

// The document's file, without the window type after '>'.
std::string DocumentFile(const std::string& document) {
  std::string file = document;
  const std::size_t slash = file.rfind('/');
  const std::size_t type = file.find('>', slash == std::string::npos ? 0 : slash);
  if (type != std::string::npos) file.erase(type);
  return file;
}

// The HTML folder beside the document's file: its name without the extension.
std::string HelpFolder(const std::string& document) {
  const std::string file = DocumentFile(document);
  const std::size_t slash = file.rfind('/');
  const std::size_t dot = file.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash)
             ? file.substr(0, dot)
             : file;
}

// The program's path: itself when it names a folder, else the first
// executable of that name in PATH; empty when there is none.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

// Starts the viewer as a grandchild that the system reaps, so that no thread
// or zombie of ours waits for it: the child it forks ends at once and is
// reaped here, and the viewer, left without a parent, goes to init. No
// shell: the address is passed as one argument, whatever it contains. 0, or
// the errno value of the exec that failed (told through a pipe that the
// exec's success closes).
int StartDetached(const std::string& program, const std::string& name, const std::string& url) {
  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) return errno;
  std::vector<char*> argv{const_cast<char*>(name.c_str()), const_cast<char*>(url.c_str()), nullptr};
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(status[0]);
    ::close(status[1]);
    return error;
  }
  if (child == 0) {
    // Only calls that are safe after a fork of a process with threads.
    if (::fork() == 0) {
      ::execve(program.c_str(), argv.data(), environ);
      const int error = errno;
      (void)!::write(status[1], &error, sizeof error);
    }
    ::_exit(0);
  }
  ::close(status[1]);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = ::read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(status[0]);
  return n == sizeof error ? error : 0;
}

}  // namespace

std::string ViewerHelpService::ResolveTopic(const std::string& document, uint32_t context) {
  const std::string file = DocumentFile(document);
  if (file.empty()) return {};
  const std::string name = "context-" + std::to_string(context);
  const std::string folder = HelpFolder(document);
  // A page of its own shows exactly the topic in any browser.
  if (const std::string topic = folder + "/" + name + ".html"; IsFile(topic)) return FileUrl(topic);
  // The compiled file, with the topic named in the address.
  if (IsFile(file)) return FileUrl(file) + "#" + name;
  if (const std::string index = folder + "/index.html"; IsFile(index)) return FileUrl(index);
  return {};
}

bool ViewerHelpService::ShowTopic(const std::string& document, uint32_t context) {
  if (viewer_.empty()) return false;
  std::string url = ResolveTopic(document, context);
  if (url.empty()) {
    // Nothing to show; a line on stderr says why rather than nothing at all.
    std::fprintf(stderr, "camsetui: no help page for context %u: the help is not installed (%s)\n",
                 static_cast<unsigned>(context), HelpFolder(document).c_str());
    return false;
  }
  const std::string program = FindProgram(viewer_);
  if (const int error = program.empty() ? ENOENT : StartDetached(program, viewer_, url)) {
    std::fprintf(stderr, "camsetui: cannot start %s to show the help: %s\n", viewer_.c_str(),
                 std::strerror(error));
    return false;
  }
  return true;
}

}  // namespace csu::ui
