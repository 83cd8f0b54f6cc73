// camsetui-files: shows, compares, converts and plots the settings files
// (.cps, .pfd, .tcd, .wbd) without a camera, on the dialogs' own readers,
// writers and plot.
#include <csignal>
#include <string>
#include <vector>

#include "Console.h"
#include "FilesTool.h"
#include "parameters/model/ParameterModelResources.h"
#include "personal/model/PersonalFunctionModelResources.h"

int main(int argc, char** argv) {
  // A reader that goes away (head, a pager) makes writes fail with EPIPE,
  // which the tool ends on quietly, instead of killing it.
  std::signal(SIGPIPE, SIG_IGN);
  // The level texts and the summary's pieces come from the string table.
  csu::RegisterParameterModelResources();
  csu::RegisterPersonalFunctionModelResources();
  const auto console = csu::files::MakeProcessConsole();
  return csu::files::RunFilesTool(std::vector<std::string>(argv + 1, argv + argc), *console);
}
