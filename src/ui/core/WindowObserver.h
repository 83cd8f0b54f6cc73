#pragma once

#include <cstdint>
#include <string_view>

namespace csu::ui {

class Window;

// What changed about a window, for an observer outside the windows' own code:
// the accessibility bridge, which tells screen readers.
enum class WindowChange : uint8_t {
  Created,     // in the tree, after msg::Create
  Destroying,  // about to be destroyed, still in the tree; its descendants go with it
  Shown,
  Hidden,
  Enabled,
  Disabled,
  Text,         // Window::SetText changed the text (details.oldText)
  Style,        // style bits changed
  Description,  // SetDescription
  Focused,      // took the keyboard focus
  Unfocused,    // lost the keyboard focus to no window at all
  Activated,    // a top-level window became the active one
  Deactivated,
  // Controls.
  Check,      // a button's check state
  Selection,  // the chosen item of a list, drop-down list, list view or tab control
  Items,      // items came or went (details.index, details.count)
  Value,      // a slider's or an up-down's position
  Caret,      // an edit's caret or selection moved, its text unchanged
  DropDown,   // a drop-down list opened or closed
};

struct WindowChangeDetails {
  std::string_view oldText;  // Text: the text before
  int index = -1;            // Items: the first item concerned (-1: all); Selection: the one before
  int count = 0;             // Items: inserted (> 0) or removed (< 0); 0: changed
};

class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  // Called on the UI thread right after the change (Destroying: right before).
  // It reads windows and never changes them.
  virtual void OnWindowChange(Window& window, WindowChange change,
                              const WindowChangeDetails& details) = 0;
};

// Installs the observer (null: none); returns the previous one. UI thread.
WindowObserver* InstallWindowObserver(WindowObserver* observer);

namespace detail {
inline WindowObserver* windowObserver = nullptr;
}  // namespace detail

// What windows and controls call when they change; nothing without an observer.
inline void ReportWindowChange(Window& window, WindowChange change,
                               const WindowChangeDetails& details = {}) {
  if (detail::windowObserver) detail::windowObserver->OnWindowChange(window, change, details);
}

}  // namespace csu::ui
