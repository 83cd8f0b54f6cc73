#pragma once

#include <memory>
#include <string_view>

#include "ui/core/Backend.h"

namespace csu::ui {

// Shows top-level windows on a display (or on none) and turns the display's
// input into the UI layer's InputEvents (QueueInput). Header-only interface, so
// that a presenter library needs only ui/core below it.
class Presenter : public Backend {
 public:
  virtual std::string_view Name() const = 0;
  virtual bool IsHeadless() const = 0;
};

// Made by the X11 presenter library when it is built; null when no display can be opened.
std::unique_ptr<Presenter> CreateX11Presenter();

}  // namespace csu::ui
