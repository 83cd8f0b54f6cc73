#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace csu::ui {

// Context help: shows a topic of a help document.
class HelpService {
 public:
  virtual ~HelpService() = default;
  // False when no viewer could be started.
  virtual bool ShowTopic(const std::string& document, uint32_t context) = 0;
};

// Starts a viewer process without a shell: the program named by the viewer
// argument (default "xdg-open") with the page that ResolveTopic finds.
//
// A document may name a window type after '>' ("/lib/CAMSETUI.chm>main"); it
// is dropped. Beside the compiled help file may stand an HTML folder named
// after it without its extension ("/lib/CAMSETUI/"). The topic for context n
// is, in this order: the folder's page "context-<n>.html"; the compiled file
// with the topic as the address's fragment ("CAMSETUI.chm#context-<n>"); the
// folder's "index.html". Without any of them there is nothing to show.
class ViewerHelpService final : public HelpService {
 public:
  explicit ViewerHelpService(std::string viewer = "xdg-open") : viewer_(std::move(viewer)) {}
  bool ShowTopic(const std::string& document, uint32_t context) override;
  // The file URL to open, or empty when the help is not installed.
  static std::string ResolveTopic(const std::string& document, uint32_t context);

 private:
  std::string viewer_;
};

}  // namespace csu::ui
