#include "ui/system/HelpService.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <thread>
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

}  // namespace

std::string ViewerHelpService::ResolveTopic(const std::string& document, uint32_t context) {
  std::string file = document;
  const std::size_t slash = file.rfind('/');
  const std::size_t type = file.find('>', slash == std::string::npos ? 0 : slash);
  if (type != std::string::npos) file.erase(type);
  if (file.empty()) return {};

  const std::string name = "context-" + std::to_string(context);
  const std::size_t dot = file.rfind('.');
  const std::string folder = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? file.substr(0, dot)
                                 : file;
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
  if (url.empty()) return false;
  std::vector<char*> argv{viewer_.data(), url.data(), nullptr};
  pid_t pid = 0;
  // No shell: the document name is passed as one argument, whatever it contains.
  if (posix_spawnp(&pid, viewer_.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  // Reap the viewer when it ends, so that it never lingers as a zombie, without
  // holding up the dialog that asked for help.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace csu::ui
