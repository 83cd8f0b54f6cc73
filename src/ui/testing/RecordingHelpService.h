#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/system/HelpService.h"

namespace csu::ui {

// Records every request (a test double); answers `succeed`.
class RecordingHelpService final : public HelpService {
 public:
  struct Request {
    std::string document;
    uint32_t context;
  };
  bool ShowTopic(const std::string& document, uint32_t context) override {
    requests.push_back({document, context});
    return succeed;
  }
  std::vector<Request> requests;
  bool succeed = true;
};

}  // namespace csu::ui
