#include "ui/system/HelpService.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
  std::vector<char*> argv{viewer_.data(), url.data(), nullptr};
  pid_t pid = 0;
  // No shell: the document name is passed as one argument, whatever it contains.
  if (const int error =
          posix_spawnp(&pid, viewer_.c_str(), nullptr, nullptr, argv.data(), environ)) {
    std::fprintf(stderr, "camsetui: cannot start %s to show the help: %s\n", viewer_.c_str(),
                 std::strerror(error));
    return false;
  }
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
