#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/core/Types.h"
#include "ui/display/x11/XConnection.h"
#include "ui/display/x11/XcbApi.h"
#include "ui/graphics/Bitmap.h"
#include "ui/render/Renderer.h"

namespace csu::ui::x11 {

// How an X top-level window is made.
struct XTopLevelParams {
  WindowHandle handle = 0;        // the UI layer's window, stored on the X window
  std::string title;              // UTF-8
  Rect bounds;                    // position on the screen and size in pixels
  xcb_window_t transientFor = 0;  // the owner's X window (0: none)
  bool popup = false;             // override-redirect: a drop-down list
  bool modal = false;
  Size minSize;  // empty: the window keeps its size; else the user may resize it
};

// One X top-level window with the properties a window manager reads, and the
// frame the dialog is painted into, kept between passes: a pass paints only
// the damaged parts and puts only those, and an exposure is shown from the
// frame without painting. On a 32-bit true-colour visual of this machine's
// byte order the frame is the image itself (in shared memory when the server
// can reach it), so nothing is converted or copied; on other visuals the
// damaged parts are converted into an image of the server's format.
// The pieces a plain image put of an area is sent in: whole rows (or, for a
// very wide area, parts of a row) so that no request exceeds maxRequestBytes.
std::vector<Rect> PutPieces(const Rect& area, int bitsPerPixel, int scanlinePad,
                            std::size_t maxRequestBytes);

class XTopLevel {
 public:
  // Null when the server refused the window.
  static std::unique_ptr<XTopLevel> Create(XConnection& connection, const XTopLevelParams& params);
  ~XTopLevel();
  XTopLevel(const XTopLevel&) = delete;
  XTopLevel& operator=(const XTopLevel&) = delete;

  xcb_window_t Id() const { return window_; }
  WindowHandle Handle() const { return handle_; }
  bool IsMapped() const { return mapped_; }
  void SetMapped(bool mapped) { mapped_ = mapped; }
  Size ImageSize() const { return {width_, height_}; }

  void SetTitle(const std::string& utf8);
  // Moves and resizes; the size hints keep the window manager from resizing
  // it, or, for a resizable window, from making it smaller than its minimum.
  void SetBounds(const Rect& bounds);
  bool IsResizable() const { return minSize_.width > 0 && minSize_.height > 0; }
  // The size the server reported (a resize by the user through the window
  // manager): SetBounds to this size asks the server for nothing more.
  void SetServerSize(Size size) { serverSize_ = size; }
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
  XTopLevel(XConnection& connection, xcb_window_t window, const XTopLevelParams& params);
  bool EnsureImage(int width, int height);
  bool MakeSharedImage(int width, int height);
  void FreeImage();
  void Convert(const Rect& area);
  void Put(const Rect& area);
  void PutPlain(const Rect& area);
  void MapRaised();
  void SetSizeHints(const Rect& bounds);

  XConnection& connection_;
  xcb_window_t window_ = 0;
  WindowHandle handle_ = 0;
  bool mapped_ = false;
  Size minSize_;
  Rect configured_;  // what SetBounds last asked for
  Size serverSize_;
  uint32_t gc_ = 0;
  bool hasImage_ = false;
  std::size_t rowBytes_ = 0;        // of the image in the server's format
  std::vector<uint8_t> converted_;  // that image, when the frame's format is not the server's
  std::vector<uint8_t> scratch_;    // rows of a part, cut out for a plain put
  int shmId_ = -1;
  uint8_t* shmAddress_ = nullptr;
  uint32_t shmSegment_ = 0;
  bool usingShm_ = false;
  bool converting_ = false;  // the frame is converted into converted_ (or the segment)
  bool hasFrame_ = false;
  bool mapWithFrame_ = false;  // Show came before the first frame
  int width_ = 0;
  int height_ = 0;
  Bitmap frame_;
  render::FrameMemory memory_;
};

}  // namespace csu::ui::x11
