#include "ui/display/x11/XTopLevel.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include <X11/Xatom.h>

namespace csu::ui::x11 {
namespace {

constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | FocusChangeMask | StructureNotifyMask;

// Where one colour channel goes in a pixel of the visual.
struct Channel {
  int shift = 0;
  int bits = 8;
};

Channel ChannelOf(unsigned long mask) {
  Channel c;
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  c.bits = std::popcount(mask);
  return c;
}

uint32_t Pack(uint8_t v, Channel c) {
  const uint32_t scaled =
      c.bits >= 8 ? (static_cast<uint32_t>(v) << (c.bits - 8)) : (v >> (8 - c.bits));
  return scaled << c.shift;
}

// WM_NAME is Latin-1; characters outside it become '?'.
std::string ToLatin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = b;
    int len = 1;
    if (b >= 0xF0) {
      len = 4;
    } else if (b >= 0xE0) {
      len = 3;
    } else if (b >= 0xC0) {
      len = 2;
      if (i + 1 < utf8.size())
        cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    }
    if (len > 2 || (len == 2 && cp > 0xFF) || (len == 1 && b >= 0x80)) {
      out.push_back('?');
    } else {
      out.push_back(static_cast<char>(cp));
    }
    i += static_cast<std::size_t>(len);
  }
  return out;
}

}  // namespace

std::unique_ptr<XTopLevel> XTopLevel::Create(XConnection& connection,
                                             const XTopLevelParams& params) {
  if (connection.IsLost()) return nullptr;
  Display* d = connection.Dpy();
  const int width = std::max(1, params.bounds.width);
  const int height = std::max(1, params.bounds.height);

  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.override_redirect = params.popup ? True : False;
  attributes.save_under = params.popup ? True : False;
  // No background: the first frame replaces whatever was on the screen, so
  // there is no flash of an empty window.
  attributes.background_pixmap = None;
  attributes.border_pixel = BlackPixel(d, connection.ScreenNumber());
  attributes.bit_gravity = NorthWestGravity;
  const unsigned long mask =
      CWEventMask | CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWBitGravity;

  XErrorTrap trap(connection);
  ::Window window =
      XCreateWindow(d, connection.Root(), params.bounds.x, params.bounds.y,
                    static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                    connection.Depth(), InputOutput, connection.ScreenVisual(), mask, &attributes);
  if (trap.Result() != Success || window == 0) {
    if (window != 0 && !connection.IsLost()) XDestroyWindow(d, window);
    return nullptr;
  }
  return std::unique_ptr<XTopLevel>(new XTopLevel(connection, window, params));
}

XTopLevel::XTopLevel(XConnection& connection, ::Window window, const XTopLevelParams& params)
    : connection_(connection), window_(window), handle_(params.handle), popup_(params.popup) {
  Display* d = connection_.Dpy();
  const XAtoms& a = connection_.Atoms();
  gc_ = XCreateGC(d, window_, 0, nullptr);

  XClassHint classHint;
  char resName[] = "camsetui";
  char resClass[] = "Camsetui";
  classHint.res_name = resName;
  classHint.res_class = resClass;
  XSetClassHint(d, window_, &classHint);

  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(d, window_, &hints);
  SetSizeHints(params.bounds);

  if (params.transientFor != 0) XSetTransientForHint(d, window_, params.transientFor);
  Atom protocols[] = {a.wmDeleteWindow};
  XSetWMProtocols(d, window_, protocols, 1);

  Atom type = params.popup ? a.netWmWindowTypeDropdownMenu : a.netWmWindowTypeDialog;
  XChangeProperty(d, window_, a.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  if (params.modal) {
    Atom state = a.netWmStateModal;
    XChangeProperty(d, window_, a.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&state), 1);
  }
  long pid = static_cast<long>(getpid());
  XChangeProperty(d, window_, a.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  long handle = static_cast<long>(handle_);
  XChangeProperty(d, window_, a.windowHandle, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&handle), 1);
  SetTitle(params.title);
}

XTopLevel::~XTopLevel() {
  FreeImage();
  Display* d = connection_.Dpy();
  // On a dead connection Xlib sends nothing but still frees the GC's memory.
  if (gc_ != nullptr) XFreeGC(d, gc_);
  if (!connection_.IsLost()) {
    XDestroyWindow(d, window_);
    XFlush(d);
  }
}

void XTopLevel::SetTitle(const std::string& utf8) {
  if (connection_.IsLost()) return;
  Display* d = connection_.Dpy();
  const XAtoms& a = connection_.Atoms();
  const std::string latin1 = ToLatin1(utf8);
  XChangeProperty(d, window_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()),
                  static_cast<int>(latin1.size()));
  XChangeProperty(d, window_, a.netWmName, a.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  XChangeProperty(d, window_, a.netWmIconName, a.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
}

void XTopLevel::SetSizeHints(const Rect& bounds) {
  XSizeHints* size = XAllocSizeHints();
  if (size == nullptr) return;
  size->flags = PPosition | USPosition | PSize | PMinSize | PMaxSize;
  size->x = bounds.x;
  size->y = bounds.y;
  size->width = size->min_width = size->max_width = std::max(1, bounds.width);
  size->height = size->min_height = size->max_height = std::max(1, bounds.height);
  XSetWMNormalHints(connection_.Dpy(), window_, size);
  XFree(size);
}

void XTopLevel::SetBounds(const Rect& bounds) {
  if (connection_.IsLost()) return;
  SetSizeHints(bounds);
  XMoveResizeWindow(connection_.Dpy(), window_, bounds.x, bounds.y,
                    static_cast<unsigned>(std::max(1, bounds.width)),
                    static_cast<unsigned>(std::max(1, bounds.height)));
}

void XTopLevel::Show() {
  if (connection_.IsLost()) return;
  if (!hasFrame_) {
    mapWithFrame_ = true;
    return;
  }
  XMapRaised(connection_.Dpy(), window_);
}

void XTopLevel::ShowWithoutFrame() {
  if (!mapWithFrame_ || connection_.IsLost()) return;
  mapWithFrame_ = false;
  XMapRaised(connection_.Dpy(), window_);
}

void XTopLevel::Hide() {
  mapWithFrame_ = false;
  if (connection_.IsLost()) return;
  XUnmapWindow(connection_.Dpy(), window_);
  mapped_ = false;
}

void XTopLevel::Raise() {
  if (connection_.IsLost()) return;
  XRaiseWindow(connection_.Dpy(), window_);
}

bool XTopLevel::IsNativeFormat(const XImage& image, int width) const {
  // Color's bytes are blue, green, red, alpha: a little-endian 0x00RRGGBB pixel.
  return image.bits_per_pixel == 32 && image.bytes_per_line == width * 4 &&
         image.byte_order == LSBFirst && image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 &&
         image.blue_mask == 0xFF;
}

bool XTopLevel::MakeSharedImage(int width, int height) {
  Display* d = connection_.Dpy();
  image_ = XShmCreateImage(d, connection_.ScreenVisual(),
                           static_cast<unsigned>(connection_.Depth()), ZPixmap, nullptr, &shm_,
                           static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image_ == nullptr) return false;
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height,
                      IPC_CREAT | 0600);
  shm_.shmaddr = shm_.shmid >= 0 ? static_cast<char*>(shmat(shm_.shmid, nullptr, 0))
                                 : reinterpret_cast<char*>(-1);
  bool attached = false;
  if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
    image_->data = shm_.shmaddr;
    shm_.readOnly = False;
    XErrorTrap trap(connection_);
    attached = XShmAttach(d, &shm_) && trap.Result() == Success;
  }
  // Marked for removal at once: the segment goes when both sides detach,
  // even if the process dies.
  if (shm_.shmid >= 0) shmctl(shm_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    connection_.ShmRefused();
    if (shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  usingShm_ = true;
  converting_ = !IsNativeFormat(*image_, width);
  if (converting_) {
    frame_.Reset(width, height);
  } else {
    frame_ = Bitmap::Over(reinterpret_cast<Color*>(shm_.shmaddr), width, height);
  }
  return true;
}

bool XTopLevel::EnsureImage(int width, int height) {
  if (image_ != nullptr && width_ == width && height_ == height) return true;
  FreeImage();
  if (width <= 0 || height <= 0) return false;
  if (!connection_.HasShm() || !MakeSharedImage(width, height)) {
    Display* d = connection_.Dpy();
    image_ = XCreateImage(d, connection_.ScreenVisual(), static_cast<unsigned>(connection_.Depth()),
                          ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 32, 0);
    if (image_ == nullptr) return false;
    converting_ = !IsNativeFormat(*image_, width);
    frame_.Reset(width, height);
    if (converting_) {
      image_->data =
          static_cast<char*>(std::calloc(static_cast<std::size_t>(image_->bytes_per_line), height));
    } else {
      image_->data = reinterpret_cast<char*>(frame_.Pixels().data());
    }
    if (image_->data == nullptr) {
      XDestroyImage(image_);
      image_ = nullptr;
      frame_ = Bitmap();
      return false;
    }
  }
  width_ = width;
  height_ = height;
  hasFrame_ = false;
  memory_ = {};
  return true;
}

void XTopLevel::FreeImage() {
  if (image_ == nullptr) return;
  frame_ = Bitmap();  // lets go of the image's memory first
  if (usingShm_) {
    if (!connection_.IsLost()) {
      XShmDetach(connection_.Dpy(), &shm_);
      XSync(connection_.Dpy(), False);
    }
    shmdt(shm_.shmaddr);
    image_->data = nullptr;
    usingShm_ = false;
  } else if (!converting_) {
    image_->data = nullptr;  // the frame's memory, gone with it
  }
  XDestroyImage(image_);  // frees calloc'd data too
  image_ = nullptr;
  converting_ = false;
  width_ = height_ = 0;
  hasFrame_ = false;
  memory_ = {};
}

Bitmap* XTopLevel::Frame(Size size) {
  if (connection_.IsLost() || !EnsureImage(size.width, size.height)) return nullptr;
  return &frame_;
}

void XTopLevel::Convert(const Rect& area) {
  const Channel red = ChannelOf(image_->red_mask);
  const Channel green = ChannelOf(image_->green_mask);
  const Channel blue = ChannelOf(image_->blue_mask);
  for (int y = area.Top(); y < area.Bottom(); ++y) {
    const Color* src = frame_.Row(y);
    for (int x = area.Left(); x < area.Right(); ++x) {
      XPutPixel(image_, x, y, Pack(src[x].r, red) | Pack(src[x].g, green) | Pack(src[x].b, blue));
    }
  }
}

bool XTopLevel::ShowParts(std::span<const Rect> parts) {
  if (connection_.IsLost() || image_ == nullptr) return false;
  if (frame_.Width() != width_ || frame_.Height() != height_) return false;
  if (!usingShm_ && !converting_) image_->data = reinterpret_cast<char*>(frame_.Pixels().data());
  // Mapped in the same flush as its first frame, before it: the server
  // shows the window and its contents together.
  if (mapWithFrame_) {
    mapWithFrame_ = false;
    XMapRaised(connection_.Dpy(), window_);
  }
  const Rect all{0, 0, width_, height_};
  for (const Rect& part : parts) {
    const Rect area = part.Intersection(all);
    if (area.IsEmpty()) continue;
    if (converting_) Convert(area);
    Put(area);
  }
  hasFrame_ = true;
  // No wait for the server: a later pass may change the shared image before
  // the server read it, but it puts what it changed again, so the window
  // always ends up showing the last frame.
  XFlush(connection_.Dpy());
  return true;
}

bool XTopLevel::Present(const Bitmap& picture) {
  if (connection_.IsLost() || picture.IsEmpty()) return false;
  if (!EnsureImage(picture.Width(), picture.Height())) return false;
  std::copy(picture.Pixels().begin(), picture.Pixels().end(), frame_.Pixels().begin());
  const Rect all{0, 0, width_, height_};
  return ShowParts({&all, 1});
}

bool XTopLevel::Repaint(const Rect& area) {
  if (!hasFrame_ || connection_.IsLost()) return false;
  const Rect part = area.Intersection({0, 0, width_, height_});
  if (!part.IsEmpty()) {
    Put(part);
    XFlush(connection_.Dpy());
  }
  return true;
}

void XTopLevel::Put(const Rect& area) {
  Display* d = connection_.Dpy();
  const auto width = static_cast<unsigned>(area.width);
  const auto height = static_cast<unsigned>(area.height);
  if (usingShm_) {
    XShmPutImage(d, window_, gc_, image_, area.x, area.y, area.x, area.y, width, height, False);
  } else {
    XPutImage(d, window_, gc_, image_, area.x, area.y, area.x, area.y, width, height);
  }
}

}  // namespace csu::ui::x11
