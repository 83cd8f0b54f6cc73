#include "ui/system/HelpService.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

}  // namespace

std::string ViewerHelpService::ResolveTopic(const std::string& document, uint32_t context) {
  std::string file = document;
  const std::size_t slash = file.rfind('/');
  const std::size_t type = file.find('>', slash == std::string::npos ? 0 : slash);
  if (type != std::string::npos) file.erase(type);
  if (file.empty()) return {};
  if (IsFile(file)) return "file://" + file;

  const std::size_t dot = file.rfind('.');
  const std::string folder = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? file.substr(0, dot)
                                 : file;
  const std::string topic = folder + "/context-" + std::to_string(context) + ".html";
  if (IsFile(topic)) return "file://" + topic;
  const std::string index = folder + "/index.html";
  if (IsFile(index)) return "file://" + index;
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
