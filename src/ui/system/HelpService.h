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
  virtual bool ShowTopic(const std::string& document, std::uint32_t context) = 0;
};

// Starts a viewer process without a shell: the program named by the viewer
// argument (default "xdg-open") with the document as a file URL whose fragment
// is "context-<n>".
class ViewerHelpService final : public HelpService {
 public:
  explicit ViewerHelpService(std::string viewer = "xdg-open") : viewer_(std::move(viewer)) {}
  bool ShowTopic(const std::string& document, std::uint32_t context) override;
  static std::string TopicUrl(const std::string& document, std::uint32_t context);

 private:
  std::string viewer_;
};

// Records every request (a test double); answers `succeed`.
class RecordingHelpService final : public HelpService {
 public:
  struct Request {
    std::string document;
    std::uint32_t context;
  };
  bool ShowTopic(const std::string& document, std::uint32_t context) override {
    requests.push_back({document, context});
    return succeed;
  }
  std::vector<Request> requests;
  bool succeed = true;
};

}  // namespace csu::ui
