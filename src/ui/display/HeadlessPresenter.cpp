#include "ui/display/HeadlessPresenter.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "ui/core/WindowTable.h"
#include "ui/graphics/Bitmap.h"
#ifdef CAMSETUI_HAVE_RENDER
#include "ui/render/Renderer.h"
#endif

namespace csu::ui {

void HeadlessPresenter::Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) {
  int ms = timeout ? static_cast<int>(std::min<int64_t>(timeout->count(), 1 << 30)) : -1;
  while (poll(loopFds.data(), loopFds.size(), ms) < 0 && errno == EINTR) {
  }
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
      shown_.erase(topLevel);
      break;
    case WindowEvent::Destroyed:
      shown_.erase(topLevel);
      frames_.erase(topLevel);
      break;
    default:
      break;
  }
}

void HeadlessPresenter::Paint(WindowHandle topLevel) {
  ++paints_[topLevel];
#ifdef CAMSETUI_HAVE_RENDER
  if (!renderFrames_) return;
  if (Window* w = FromHandle(topLevel)) {
    auto& frame = frames_[topLevel];
    if (!frame) frame = std::make_unique<Bitmap>();
    render::PaintTopLevel(*w, *frame);
  }
#endif
}

const Bitmap* HeadlessPresenter::Frame(WindowHandle topLevel) const {
  auto it = frames_.find(topLevel);
  return it == frames_.end() ? nullptr : it->second.get();
}

int HeadlessPresenter::PaintCount(WindowHandle topLevel) const {
  auto it = paints_.find(topLevel);
  return it == paints_.end() ? 0 : it->second;
}

}  // namespace csu::ui
