#include "ui/system/HelpService.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <vector>

extern char** environ;

namespace csu::ui {

std::string ViewerHelpService::TopicUrl(const std::string& document, std::uint32_t context) {
  std::string url = document.find("://") != std::string::npos ? document : "file://" + document;
  if (context != 0) url += "#context-" + std::to_string(context);
  return url;
}

bool ViewerHelpService::ShowTopic(const std::string& document, std::uint32_t context) {
  if (document.empty() || viewer_.empty()) return false;
  std::string url = TopicUrl(document, context);
  std::vector<char*> argv{viewer_.data(), url.data(), nullptr};
  pid_t pid = 0;
  // No shell: the document name is passed as one argument, whatever it contains.
  if (posix_spawnp(&pid, viewer_.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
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
