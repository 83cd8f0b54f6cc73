#pragma once

#include <memory>

#include "ui/display/Presenter.h"

namespace csu::ui {

// Chooses the presenter for a session: CAMSETUI_DISPLAY=headless gives the
// headless one; otherwise the X11 presenter when a display can be opened;
// otherwise the headless one only when a test driver is attached
// (IsAutomationAttached). Null means "no display and no test driver".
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
