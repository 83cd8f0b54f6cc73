#pragma once

// The UI layer's headers come before Xlib's, whose macros (None) would clash.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "ui/core/Types.h"
#include "ui/display/x11/XConnection.h"
#include "ui/graphics/Bitmap.h"
#include "ui/render/Renderer.h"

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
// frame the dialog is painted into, kept between passes: a pass paints only
// the damaged parts and puts only those, and an exposure is shown from the
// frame without painting. On a 32-bit true-colour visual of this machine's
// byte order the frame is the image itself (in shared memory when the server
// can reach it), so nothing is converted or copied; on other visuals the
// damaged parts are converted into an image of the server's format.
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
  // Maps the window; one without a frame yet is mapped with its first frame
  // (ShowParts), so that it never appears empty.
  void Show();
  // Maps a window whose map waits for a frame that cannot be made.
  void ShowWithoutFrame();
  void Hide();
  void Raise();

  // The frame for a window of this size, made anew (and the memory cleared)
  // when the size changes; null when no image can be made.
  Bitmap* Frame(Size size);
  // What the renderer keeps with the frame.
  render::FrameMemory& Memory() { return memory_; }
  // Shows these parts of the frame (converted first when the server's format
  // differs); false when nothing could be shown.
  bool ShowParts(std::span<const Rect> parts);
  // Copies a whole picture into the frame and shows it (a drop-down list's popup).
  bool Present(const Bitmap& picture);
  // Shows an exposed part from the frame; false when no frame was shown yet.
  bool Repaint(const Rect& area);

 private:
  XTopLevel(XConnection& connection, ::Window window, const XTopLevelParams& params);
  bool EnsureImage(int width, int height);
  bool MakeSharedImage(int width, int height);
  void FreeImage();
  bool IsNativeFormat(const XImage& image, int width) const;
  void Convert(const Rect& area);
  void Put(const Rect& area);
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
  bool converting_ = false;  // the image has memory of its own in the server's format
  bool hasFrame_ = false;
  bool mapWithFrame_ = false;  // Show came before the first frame
  int width_ = 0;
  int height_ = 0;
  Bitmap frame_;
  render::FrameMemory memory_;
};

}  // namespace csu::ui::x11
