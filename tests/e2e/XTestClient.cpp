/*
 * Acts on an X display as a separate client: it finds viewable windows by title, reads their
 * pixels from the screen and sends synthesised mouse and key events. Open must succeed before
 * windows are sought, read or sent input, because it sets up the connection and the atoms. WaitFor
 * and WaitGone poll Find, which walks the window tree through Search and TitleOf. The ScreenWindow
 * they work with is a snapshot: Grab and SavePng use its position and size as given, even if the
 * window has moved since.
 */
#include "XTestClient.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace csu::e2e {

namespace {
using Clock = std::chrono::steady_clock;
void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
}  // namespace

namespace {
// A window may go away between finding it and reading it: not fatal here.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}
}  // namespace

bool XTestClient::Open() {
  // Xlib's default handler ends the process on a protocol error; with this one the failing call
  // just reports failure to its caller. The handler applies to the whole process, not to one
  // connection.
  XSetErrorHandler(&IgnoreError);
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) return false;
  netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  return true;
}

XTestClient::~XTestClient() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<std::string> XTestClient::TitleOf(::Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> title;
  // The length 1024 counts 32-bit units, so at most 4096 bytes of a title are read.
  if (XGetWindowProperty(display_, w, netWmName_, 0, 1024, False, utf8_, &type, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr && type == utf8_) {
    title = std::string(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  // Windows without a UTF-8 _NET_WM_NAME fall back to the older WM_NAME; nullopt means that
  // neither could be read.
  if (!title) {
    char* name = nullptr;
    if (XFetchName(display_, w, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

std::optional<ScreenWindow> XTestClient::Search(::Window parent, const std::string& title,
                                                int depth) {
  ::Window root = 0, up = 0, *kids = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, parent, &root, &up, &kids, &count)) return std::nullopt;
  std::optional<ScreenWindow> found;
  // Topmost first: the last child is on top.
  for (unsigned int i = count; i-- > 0 && !found;) {
    XWindowAttributes a;
    // A failed query means the window has gone since XQueryTree; an unmapped one is skipped with
    // its whole subtree, as nothing below it can be viewable.
    if (!XGetWindowAttributes(display_, kids[i], &a) || a.map_state != IsViewable) continue;
    if (auto t = TitleOf(kids[i]); t && *t == title) {
      ScreenWindow w;
      w.id = kids[i];
      ::Window child = 0;
      // The attributes give a position relative to the parent, which may be a frame, so the
      // window's own origin is translated to root coordinates.
      XTranslateCoordinates(display_, kids[i], root, 0, 0, &w.x, &w.y, &child);
      w.width = a.width;
      w.height = a.height;
      found = w;
    } else if (depth < 2) {
      // A window manager puts client windows into frames.
      found = Search(kids[i], title, depth + 1);
    }
  }
  if (kids != nullptr) XFree(kids);
  return found;
}

std::optional<ScreenWindow> XTestClient::Find(const std::string& title) {
  return Search(DefaultRootWindow(display_), title, 0);
}

// Looks only at direct children of the root, unlike Search: a client window inside a frame counts
// only if the frame itself has a title.
int XTestClient::CountTitled() {
  ::Window root = 0, up = 0, *kids = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &up, &kids, &count)) return 0;
  int titled = 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display_, kids[i], &a) && a.map_state == IsViewable &&
        TitleOf(kids[i]))
      ++titled;
  }
  if (kids != nullptr) XFree(kids);
  return titled;
}

std::optional<ScreenWindow> XTestClient::WaitFor(const std::string& title,
                                                 std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (auto w = Find(title)) {
      std::string rgb;
      // Zero is among the first pixel's four bytes, since Grab sets the fourth to 0, so the zero
      // filling for off-screen parts never passes for paint.
      if (Grab(*w, rgb) && rgb.size() >= 8 &&
          rgb.find_first_not_of(rgb.substr(0, 4)) != std::string::npos) {
        return w;
      }
    }
    Pause(5);
  }
  return std::nullopt;
}

// An unmapped window counts as gone too, because Find sees only viewable ones.
bool XTestClient::WaitGone(const std::string& title, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (!Find(title)) return true;
    Pause(10);
  }
  return false;
}

void XTestClient::Click(int rootX, int rootY) {
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
  // The 20 is a delay in milliseconds before the release, so the button stays down that long.
  XTestFakeButtonEvent(display_, Button1, False, 20);
  XSync(display_, False);
}

void XTestClient::Tap(KeySym keysym, bool shift, bool control) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  // No key on the current keyboard map gives this symbol, so nothing is sent, not even the
  // modifiers.
  if (code == 0) return;
  const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
  const KeyCode controlCode = XKeysymToKeycode(display_, XK_Control_L);
  if (shift) XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
  if (control) XTestFakeKeyEvent(display_, controlCode, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (control) XTestFakeKeyEvent(display_, controlCode, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
  XSync(display_, False);
}

void XTestClient::Type(const std::string& ascii) {
  for (char c : ascii) {
    const KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c));
    const bool upper = c >= 'A' && c <= 'Z';
    // A key is named by its unshifted symbol: 'E' (69) becomes 'e' (101) with Shift held.
    Tap(upper ? sym + ('a' - 'A') : sym, upper);
  }
}

bool XTestClient::Grab(const ScreenWindow& w, std::string& rgb) {
  rgb.clear();
  // Read through the root window: what the user sees, whatever is on top,
  // as far as it lies on the screen.
  const int screen = DefaultScreen(display_);
  // Only the on-screen part is requested, as XGetImage fails for an area reaching beyond the root
  // window.
  const int width = std::min(w.width, DisplayWidth(display_, screen) - w.x);
  const int height = std::min(w.height, DisplayHeight(display_, screen) - w.y);
  if (w.x < 0 || w.y < 0 || width <= 0 || height <= 0) return false;
  XImage* image =
      XGetImage(display_, DefaultRootWindow(display_), w.x, w.y, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  // The buffer keeps the window's full size: with 300 columns of which 200 are on the screen, each
  // row still takes 1200 bytes and its last 400 stay zero. It is filled only after the read
  // succeeds, so a failure leaves rgb empty.
  rgb.assign(static_cast<std::size_t>(w.width) * w.height * 4, 0);
  for (int y = 0; y < height; ++y) {
    std::size_t i = static_cast<std::size_t>(y) * w.width * 4;
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      rgb[i++] = static_cast<char>((p >> 16) & 0xFF);
      rgb[i++] = static_cast<char>((p >> 8) & 0xFF);
      rgb[i++] = static_cast<char>(p & 0xFF);
      rgb[i++] = 0;
    }
  }
  XDestroyImage(image);
  return true;
}

bool XTestClient::SavePng(const ScreenWindow& w, const std::string& path) {
  std::string rgb;
  if (!Grab(w, rgb)) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this branch frees its structures and closes the
  // file for every failure below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w.width), static_cast<png_uint_32>(w.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Grab's rows hold four bytes a pixel while the header declares three; this makes libpng drop
  // the fourth as it writes.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < w.height; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(rgb.data() + static_cast<std::size_t>(y) *
                                                                          w.width * 4));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace csu::e2e
