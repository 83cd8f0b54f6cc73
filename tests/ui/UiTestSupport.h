/*
 * Gives tests a window that copies each message it handles into a list and can answer through a
 * callback instead of the default handling, plus a helper that makes one.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/Message.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"

namespace csu::ui::testsupport {

// A window that records the messages it receives and answers through a callback.
class RecordingWindow : public Window {
 public:
  std::vector<Message> received;
  std::function<LResult(const Message&)> answer;

  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (const Message& m : received) ids.push_back(m.id);
    return ids;
  }

 protected:
  LResult HandleMessage(const Message& m) override {
    // Stored before answering, so messages arriving while the callback runs are listed after this
    // one.
    received.push_back(m);
    if (answer) return answer(m);
    return Window::HandleMessage(m);
  }
};

inline RecordingWindow* MakeTopLevel(Window* owner = nullptr) {
  auto* w = CreateWindowAs(std::make_unique<RecordingWindow>(), owner);
  if (w && !w->IsTopLevel()) w->ModifyStyle(0, style::TopLevel);
  return w;
}

}  // namespace csu::ui::testsupport
