#pragma once

// The UI layer's headers come before Xlib's, whose macros (None) would clash.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/core/Types.h"
#include "ui/display/x11/XConnection.h"
#include "ui/graphics/Bitmap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace csu::ui::x11 {

// How an X top-level window is made.
struct XTopLevelParams {
  WindowHandle handle = 0;    // the UI layer's window, stored on the X window
  std::string title;          // UTF-8
  Rect bounds;                // position on the screen and size in pixels
  ::Window transientFor = 0;  // the owner's X window (0: none)
  bool popup = false;         // override-redirect: a drop-down list
  bool modal = false;
};

// One X top-level window with the properties a window manager reads, and the
// image the dialog was last painted into, which repaints exposed parts without
// painting the dialog again.
class XTopLevel {
 public:
  // Null when the server refused the window.
  static std::unique_ptr<XTopLevel> Create(XConnection& connection, const XTopLevelParams& params);
  ~XTopLevel();
  XTopLevel(const XTopLevel&) = delete;
  XTopLevel& operator=(const XTopLevel&) = delete;

  ::Window Id() const { return window_; }
  WindowHandle Handle() const { return handle_; }
  bool IsPopup() const { return popup_; }
  bool IsMapped() const { return mapped_; }
  void SetMapped(bool mapped) { mapped_ = mapped; }
  Size ImageSize() const { return {width_, height_}; }

  void SetTitle(const std::string& utf8);
  // Moves and resizes; the size hints keep the window manager from resizing it.
  void SetBounds(const Rect& bounds);
  void Show();
  void Hide();
  void Raise();

  // Converts the bitmap to the server's pixel format and shows it. The bitmap
  // is clipped to the window.
  bool Present(const Bitmap& frame);
  // Shows an exposed part from the last frame.
  void Repaint(const Rect& area);

 private:
  XTopLevel(XConnection& connection, ::Window window, const XTopLevelParams& params);
  bool EnsureImage(int width, int height);
  void FreeImage();
  void Put(int x, int y, int width, int height);
  void SetSizeHints(const Rect& bounds);

  XConnection& connection_;
  ::Window window_ = 0;
  WindowHandle handle_ = 0;
  bool popup_ = false;
  bool mapped_ = false;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool usingShm_ = false;
  bool hasFrame_ = false;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace csu::ui::x11
