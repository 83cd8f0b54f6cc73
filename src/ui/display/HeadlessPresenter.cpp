#include "ui/display/HeadlessPresenter.h"

#include <poll.h>

#include <algorithm>
#include <cstdint>

namespace csu::ui {

void HeadlessPresenter::Wait(std::optional<Milliseconds> timeout, int wakeFd) {
  pollfd p{wakeFd, POLLIN, 0};
  int ms = timeout ? static_cast<int>(std::min<std::int64_t>(timeout->count(), 1 << 30)) : -1;
  poll(&p, wakeFd >= 0 ? 1 : 0, ms);
}

void HeadlessPresenter::OnWindowEvent(WindowHandle topLevel, WindowEvent event) {
  switch (event) {
    case WindowEvent::Shown:
      if (shown_.insert(topLevel).second &&
          std::find(history_.begin(), history_.end(), topLevel) == history_.end()) {
        history_.push_back(topLevel);
      }
      break;
    case WindowEvent::Hidden:
    case WindowEvent::Destroyed:
      shown_.erase(topLevel);
      break;
    default:
      break;
  }
}

int HeadlessPresenter::PaintCount(WindowHandle topLevel) const {
  auto it = paints_.find(topLevel);
  return it == paints_.end() ? 0 : it->second;
}

}  // namespace csu::ui
