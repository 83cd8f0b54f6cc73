#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <X11/Xlib.h>

namespace csu::e2e {

// A window on the screen as another client sees it: its id and its client
// area in root coordinates.
struct ScreenWindow {
  ::Window id = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// An outside client of the X server that finds windows by title and acts as a
// user with synthesised (XTest) pointer and keyboard input.
class XTestClient {
 public:
  // Opens $DISPLAY; false when it cannot be opened or lacks XTest.
  bool Open();
  ~XTestClient();

  Display* Dpy() const { return display_; }

  // The first viewable window whose _NET_WM_NAME (or WM_NAME) is title.
  std::optional<ScreenWindow> Find(const std::string& title);
  // Waits until such a window exists and has been painted (its pixels are not
  // all one colour).
  std::optional<ScreenWindow> WaitFor(const std::string& title, std::chrono::milliseconds timeout);
  bool WaitGone(const std::string& title, std::chrono::milliseconds timeout);
  // Number of viewable top-level windows that carry a title.
  int CountTitled();

  void Click(int rootX, int rootY);
  // Presses and releases a key symbol, with Shift or Control held when asked.
  void Tap(KeySym keysym, bool shift = false, bool control = false);
  void Type(const std::string& ascii);

  // The window's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
  bool Grab(const ScreenWindow& w, std::string& rgb);
  bool SavePng(const ScreenWindow& w, const std::string& path);

 private:
  std::optional<std::string> TitleOf(::Window w);
  std::optional<ScreenWindow> Search(::Window parent, const std::string& title, int depth);

  Display* display_ = nullptr;
  Atom netWmName_ = 0;
  Atom utf8_ = 0;
};

}  // namespace csu::e2e
