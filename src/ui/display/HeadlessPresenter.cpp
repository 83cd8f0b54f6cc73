/*
 * Stands in for a screen by recording window events and painting passes for later queries. Window
 * events maintain the shown set and the history, while Paint updates the counts and the last
 * damage. With the renderer built in and frames on, Paint also draws into a bitmap kept per
 * window, and the damage check compares that bitmap with a full repaint.
 */
#include "ui/display/HeadlessPresenter.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Bitmap.h"
#ifdef CAMSETUI_HAVE_RENDER
#include "ui/render/Renderer.h"
#endif

namespace csu::ui {

// Kept from pass to pass, because each pass paints only its damage over the earlier pixels.
struct HeadlessPresenter::Kept {
  Bitmap frame;
#ifdef CAMSETUI_HAVE_RENDER
  render::FrameMemory memory;
#endif
};

HeadlessPresenter::HeadlessPresenter() {
  const char* check = std::getenv("CAMSETUI_CHECK_DAMAGE");
  if (check && std::strcmp(check, "1") == 0) {
    renderFrames_ = checkDamage_ = abortOnFault_ = true;
  }
}

HeadlessPresenter::~HeadlessPresenter() = default;

void HeadlessPresenter::Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) {
  // No timeout becomes -1, which makes poll wait without limit; the cap of 1 << 30 keeps the value
  // within int.
  int ms = timeout ? static_cast<int>(std::min<int64_t>(timeout->count(), 1 << 30)) : -1;
  // A signal restarts the wait with the full timeout.
  while (poll(loopFds.data(), loopFds.size(), ms) < 0 && errno == EINTR) {
  }
}

void HeadlessPresenter::OnWindowEvent(WindowHandle topLevel, WindowEvent event) {
  switch (event) {
    case WindowEvent::Shown:
      // A window hidden and shown again re-enters shown_ but keeps its first place in history_.
      if (shown_.insert(topLevel).second &&
          std::find(history_.begin(), history_.end(), topLevel) == history_.end()) {
        history_.push_back(topLevel);
      }
      break;
    case WindowEvent::Hidden:
      shown_.erase(topLevel);
      break;
    // paints_ and history_ are left alone, so both can still be queried after the window is gone.
    case WindowEvent::Destroyed:
      shown_.erase(topLevel);
      frames_.erase(topLevel);
      lastDamage_.erase(topLevel);
      break;
    default:
      break;
  }
}

void HeadlessPresenter::Paint(WindowHandle topLevel, const DamageRegion& damage) {
  ++paints_[topLevel];
  // Stored before the early returns, so LastDamage answers even with frames off.
  lastDamage_[topLevel] = damage;
#ifdef CAMSETUI_HAVE_RENDER
  if (!renderFrames_) {
    frames_.erase(topLevel);  // a kept frame would miss this pass
    return;
  }
  Window* w = FromHandle(topLevel);
  if (!w) return;
  auto& kept = frames_[topLevel];
  if (!kept) kept = std::make_unique<Kept>();
  // A copy, since the renderer may add areas to it; the result replaces the damage stored above.
  DamageRegion painted = damage;
  render::PaintTopLevel(*w, kept->frame, painted, kept->memory);
  lastDamage_[topLevel] = painted;
  if (checkDamage_) CheckFrame(topLevel, kept->frame);
#endif
}

void HeadlessPresenter::CheckFrame([[maybe_unused]] WindowHandle topLevel,
                                   [[maybe_unused]] const Bitmap& frame) {
#ifdef CAMSETUI_HAVE_RENDER
  Window* w = FromHandle(topLevel);
  if (!w) return;
  Bitmap whole;
  // Painted into an empty bitmap without the kept memory, so nothing from earlier passes can hide
  // a missed invalidation.
  render::PaintTopLevel(*w, whole);
  if (whole == frame) return;
  // The box around the pixels that differ names the place of the fault.
  Rect wrong;
  for (int y = 0; y < whole.Height(); ++y) {
    for (int x = 0; x < whole.Width(); ++x) {
      // Differing pixels at (2,3) and (5,4) give the box 2,3 4x2.
      if (whole.At(x, y) != frame.At(x, y)) wrong = wrong.Union({x, y, 1, 1});
    }
  }
  char text[256];
  std::snprintf(text, sizeof text,
                "window \"%s\": the kept frame differs from a whole repaint in %d,%d %dx%d",
                w->Text().c_str(), wrong.x, wrong.y, wrong.width, wrong.height);
  damageFaults_.emplace_back(text);
  // Set only by the environment variable; with SetCheckDamage alone, faults just collect in
  // damageFaults_.
  if (abortOnFault_) {
    std::fprintf(stderr, "camsetui: damage check failed: %s\n", text);
    std::abort();
  }
#endif
}

const Bitmap* HeadlessPresenter::Frame(WindowHandle topLevel) const {
  auto it = frames_.find(topLevel);
  // The pointer is good until the window is destroyed or is painted with frames off.
  return it == frames_.end() ? nullptr : &it->second->frame;
}

DamageRegion HeadlessPresenter::LastDamage(WindowHandle topLevel) const {
  auto it = lastDamage_.find(topLevel);
  return it == lastDamage_.end() ? DamageRegion() : it->second;
}

int HeadlessPresenter::PaintCount(WindowHandle topLevel) const {
  auto it = paints_.find(topLevel);
  return it == paints_.end() ? 0 : it->second;
}

}  // namespace csu::ui
