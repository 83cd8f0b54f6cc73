/*
 * Picks the presenter for a session and keeps it installed as the event loop's backend while a
 * ScopedPresenter lives. An explicitly named backend comes first, then the one matching the host's
 * window, then the rest in registration order.
 */
#include "ui/display/Display.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/core/EventLoop.h"
#include "ui/display/HeadlessPresenter.h"

namespace csu::ui {
namespace {

bool IsSet(const char* variable) {
  const char* value = variable != nullptr ? std::getenv(variable) : nullptr;
  return value != nullptr && *value != '\0';
}

}  // namespace

std::unique_ptr<Presenter> OpenPresenter() {
  const char* choice = std::getenv("CAMSETUI_DISPLAY");
  const std::string_view chosen = choice != nullptr ? choice : "";
  if (chosen == "headless") return std::make_unique<HeadlessPresenter>();
  for (const PresenterBackend& backend : PresenterBackends()) {
    // A named backend's result is final: null is returned as it is, with no fallback.
    if (backend.name == chosen) return backend.open();
  }
  // The host's window decides first: a host on X (under Xwayland too) gets
  // dialogs it can own, then the usual order.
  const std::string parent = HostParent();
  // Keeps the part before the first colon ("a:b" gives "a"), or everything without one; the view
  // points into parent, which must outlive it.
  const std::string_view hostSystem = std::string_view(parent).substr(0, parent.find(':'));
  const PresenterBackend* first = nullptr;
  for (const PresenterBackend& backend : PresenterBackends()) {
    if (backend.name == hostSystem && IsSet(backend.sessionVariable)) first = &backend;
  }
  if (first != nullptr) {
    if (std::unique_ptr<Presenter> presenter = first->open()) return presenter;
  }
  for (const PresenterBackend& backend : PresenterBackends()) {
    // Skips the backend already tried above, so a failed open is not repeated.
    if (&backend == first || !IsSet(backend.sessionVariable)) continue;
    if (std::unique_ptr<Presenter> presenter = backend.open()) return presenter;
  }
  if (IsAutomationAttached()) return std::make_unique<HeadlessPresenter>();
  return nullptr;
}

ScopedPresenter::ScopedPresenter(std::unique_ptr<Presenter> presenter)
    : presenter_(std::move(presenter)) {
  if (presenter_) previous_ = InstallBackend(presenter_.get());
}

ScopedPresenter::~ScopedPresenter() {
  // Runs before presenter_ is destroyed, so the loop lets go of the pointer first; nested
  // instances must end in reverse order.
  if (presenter_) InstallBackend(previous_);
}

}  // namespace csu::ui
