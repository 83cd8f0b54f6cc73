// Built when the libdbus-1 headers are missing: no session has a bridge.
#include "ui/accessibility/Accessibility.h"

namespace csu::ui {

namespace a11y {
class Bridge {};
}  // namespace a11y

ScopedAccessibility::ScopedAccessibility() = default;
ScopedAccessibility::~ScopedAccessibility() = default;

AccessibilityStatus CurrentAccessibilityStatus() {
  return AccessibilityStatus::Off;
}

}  // namespace csu::ui
