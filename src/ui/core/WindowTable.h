#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ui/core/Window.h"

namespace csu::ui {

// The process's windows: handles, the tree, focus, activation and mouse capture.
// UI thread only, except IsWindow which any thread may call.

// Puts the window into the tree under parent (null for an unowned top-level
// window), gives it a handle and sends msg::Create. Returns the window, or null
// when creation failed (the window is then deleted).
Window* CreateWindow(std::unique_ptr<Window> window, Window* parent);

template <class T>
T* CreateWindowAs(std::unique_ptr<T> window, Window* parent) {
  return static_cast<T*>(CreateWindow(std::unique_ptr<Window>(std::move(window)), parent));
}

// Sends msg::Destroy to the window and its descendants and removes them. The
// handles die at once; the objects are deleted as soon as none of them is inside
// its window procedure. False for a dead or zero handle.
bool DestroyWindow(WindowHandle handle);

// The live window for a handle, or null.
Window* FromHandle(WindowHandle handle);
template <class T>
T* FromHandleAs(WindowHandle handle) {
  return WindowAs<T>(FromHandle(handle));
}
bool IsWindow(WindowHandle handle);

std::vector<Window*> TopLevelWindows();
std::size_t WindowCount();

// Keyboard focus. Sends msg::KillFocus (wParam: the new focus) to the window
// losing it, then msg::SetFocus (wParam: the old focus) to the window gaining it.
void SetFocus(Window* window);
inline void SetFocus(WindowHandle h) {
  SetFocus(FromHandle(h));
}
Window* FocusedWindow();

// The active top-level window: keyboard input goes to it. Activating a window
// gives the focus back to the control that had it when it was last active.
void Activate(Window* topLevel);
Window* ActiveWindow();

// While a window holds the capture it receives all mouse input.
void SetCapture(Window* window);
void ReleaseCapture();
Window* CaptureWindow();

// Frees windows that were destroyed while inside their window procedure.
void CollectDestroyedWindows();

}  // namespace csu::ui
