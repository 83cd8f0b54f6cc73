#pragma once

#include <memory>

namespace csu::ui {

namespace a11y {
class Bridge;
}

// How far the accessibility bridge has come, for tests and benchmarks.
enum class AccessibilityStatus {
  Off,         // no bus, turned off, or no session running
  Starting,    // asking the session bus, connecting
  Disabled,    // a bus is there but accessibility is off; waiting for it to come on
  Registered,  // on the accessibility bus, embedded in the registry's tree
  Lost,        // the bus went away
};

// Puts the dialogs on the desktop's accessibility bus for as long as it
// lives (one session of the dialogs), as toolkits do: the bus is found from
// AT_SPI_BUS_ADDRESS, else the session bus (org.a11y.Bus) once
// org.a11y.Status says accessibility is on (IsEnabled or
// ScreenReaderEnabled), else the display's AT_SPI_BUS property.
// CAMSETUI_A11Y=atspi turns it on whatever the status says; NO_AT_BRIDGE=1
// or CAMSETUI_A11Y=none turns it off. Without a bus nothing is loaded and
// nothing waits: no thread, no descriptor, no timer. UI thread only.
class ScopedAccessibility {
 public:
  ScopedAccessibility();
  ~ScopedAccessibility();
  ScopedAccessibility(const ScopedAccessibility&) = delete;
  ScopedAccessibility& operator=(const ScopedAccessibility&) = delete;

 private:
  std::unique_ptr<a11y::Bridge> bridge_;
};

AccessibilityStatus CurrentAccessibilityStatus();

}  // namespace csu::ui
