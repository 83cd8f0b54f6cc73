#pragma once

#include <memory>
#include <span>

#include "ui/display/Presenter.h"

namespace csu::ui {

// Every display backend of this build (each backend folder registers itself:
// ui/display/CMakeLists.txt), in the order the automatic choice tries them.
std::span<const PresenterBackend> PresenterBackends();

// Chooses the presenter for a session. CAMSETUI_DISPLAY names the backend to
// use ("headless" or one of PresenterBackends) and then only that one is
// tried. Otherwise each backend whose session variable is set is tried in
// turn (Wayland, then X11), so a Wayland connection that fails falls back to
// X11 when DISPLAY is set; the backend the host's window is on (HostParent)
// is tried before the others; when none opens, the headless presenter is used
// only with a test driver attached (IsAutomationAttached). Null means "no
// display and no test driver".
std::unique_ptr<Presenter> OpenPresenter();

// Installs a presenter as the event loop's backend for its lifetime and restores
// the previous one afterwards.
class ScopedPresenter {
 public:
  explicit ScopedPresenter(std::unique_ptr<Presenter> presenter);
  ~ScopedPresenter();
  ScopedPresenter(const ScopedPresenter&) = delete;
  ScopedPresenter& operator=(const ScopedPresenter&) = delete;
  Presenter* Get() const { return presenter_.get(); }
  explicit operator bool() const { return presenter_ != nullptr; }

 private:
  std::unique_ptr<Presenter> presenter_;
  Backend* previous_ = nullptr;
};

}  // namespace csu::ui
