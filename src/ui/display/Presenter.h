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

// A kind of display the build can show windows on, as the registry of
// backends (Display.h) lists it.
struct PresenterBackend {
  std::string_view name;        // its CAMSETUI_DISPLAY value: "wayland", "x11", ...
  const char* sessionVariable;  // set in a session of that display (WAYLAND_DISPLAY, DISPLAY)
  std::unique_ptr<Presenter> (*open)();  // null when the display cannot be opened
};

}  // namespace csu::ui
