/*
 * Picks the presenter for a session and keeps it installed as the event loop's backend while a
 * ScopedPresenter lives.
 */
#include "ui/display/Display.h"

#include <cstdlib>
#include <cstring>

#include "ui/core/EventLoop.h"
#include "ui/display/HeadlessPresenter.h"

namespace csu::ui {

#ifndef CAMSETUI_HAVE_X11
std::unique_ptr<Presenter> CreateX11Presenter() {
  return nullptr;
}
#endif

std::unique_ptr<Presenter> OpenPresenter() {
  const char* choice = std::getenv("CAMSETUI_DISPLAY");
  if (choice && std::strcmp(choice, "headless") == 0) return std::make_unique<HeadlessPresenter>();
  if (std::unique_ptr<Presenter> x11 = CreateX11Presenter()) return x11;
  if (IsAutomationAttached()) return std::make_unique<HeadlessPresenter>();
  return nullptr;
}

ScopedPresenter::ScopedPresenter(std::unique_ptr<Presenter> presenter)
    : presenter_(std::move(presenter)) {
  if (presenter_) previous_ = InstallBackend(presenter_.get());
}

ScopedPresenter::~ScopedPresenter() {
  // Runs before presenter_ is freed, so the loop is not left with a dangling backend; nested
  // scopes must end in reverse order.
  if (presenter_) InstallBackend(previous_);
}

}  // namespace csu::ui
