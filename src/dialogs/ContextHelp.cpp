#include "dialogs/ContextHelp.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "resources/ResourceStrings.h"
#include "ui/system/HelpService.h"
#include "ui/system/Services.h"

namespace csu {
namespace {

// The folder of the module (shared library or program) that holds this
// code, with its trailing separator.
std::string ModuleFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&ShowContextHelp), &info) == 0 || !info.dli_fname) {
    return {};
  }
  // The loader may give a relative name (the main program's, say); the
  // viewer needs the real place.
  char resolved[PATH_MAX];
  std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string ContextHelpTarget() {
  char file[512];
  if (!LoadResourceString(1, file, sizeof file)) return {};
  // The folder, the file name and the window type: "%s%s>main".
  return ModuleFolder() + file + ">main";
}

void ShowContextHelp(ui::WindowHandle window, uint32_t contextId) {
  (void)window;  // the viewer is a process of its own, not owned by the window
  const std::string target = ContextHelpTarget();
  if (target.empty()) return;
  ui::Services().help->ShowTopic(target, contextId);
}

}  // namespace csu
