#pragma once

// A client of sway's foreign-toplevel protocol: it hears of every window the
// moment sway maps it, which is when the window's first frame is committed.
// (Apart from the presenter's sources: their requests go through the
// presenter's own loaded library.)

#include <chrono>
#include <string>

struct wl_display;
struct wl_proxy;

class WindowWatch {
 public:
  WindowWatch();
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;
  bool Ok() const { return manager_ != nullptr; }
  // Waits for a window of that title to appear; false after the timeout.
  bool WaitFor(const std::string& title, std::chrono::milliseconds timeout);

 private:
  wl_display* display_ = nullptr;
  wl_proxy* manager_ = nullptr;
  std::string wanted_;
  std::string lastTitle_;
  bool seen_ = false;
};
