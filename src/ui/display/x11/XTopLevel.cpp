#include "ui/display/x11/XTopLevel.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "ui/graphics/Utf8.h"

namespace csu::ui::x11 {
namespace {

// Exposure matters most: the window has no background, so uncovered areas must be put again from
// the stored picture, which is what Repaint does.
constexpr uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                                XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
                                XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
// The bytes in front of a PutImage request's data.
constexpr std::size_t kPutImageHeader = 24;

// Where one colour channel goes in a pixel of the visual.
struct Channel {
  int shift = 0;
  int bits = 8;
};

// A mask's bits are contiguous, so its trailing zeros give the position and its set bits the
// width: 0xF800 gives shift 11 and 5 bits.
Channel ChannelOf(uint32_t mask) {
  Channel c;
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  c.bits = std::popcount(mask);
  return c;
}

// Narrow channels lose their low bits: 0xFF in 5 bits is 0xFF >> 3 = 31, at shift 11 0xF800. Wider
// ones are shifted up: 0xFF in 10 bits is 0x3FC.
uint32_t Pack(uint8_t v, Channel c) {
  const uint32_t scaled =
      c.bits >= 8 ? (static_cast<uint32_t>(v) << (c.bits - 8)) : (v >> (8 - c.bits));
  return scaled << c.shift;
}

// WM_NAME is Latin-1; characters outside it become '?'.
std::string ToLatin1(const std::string& utf8) {
  // The first 256 code points are Latin-1's own numbers, so the cast is the whole conversion.
  std::string out;
  Utf8Decoder decoder(utf8);
  for (char32_t c = 0; decoder.Next(c);) out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  return out;
}

void ChangeProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                    int format, const void* data, std::size_t count) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, static_cast<uint8_t>(format),
                      static_cast<uint32_t>(count), data);
}

// Stores one pixel of the server's format.
void StorePixel(uint8_t* at, uint32_t pixel, int bitsPerPixel, bool lsbFirst) {
  // The low bytes of pixel are used: 0x112233 at 24 bits is stored as 33 22 11 with the least
  // significant byte first, otherwise as 11 22 33.
  const int bytes = bitsPerPixel / 8;
  for (int i = 0; i < bytes; ++i) {
    const int shift = 8 * (lsbFirst ? i : bytes - 1 - i);
    at[i] = static_cast<uint8_t>(pixel >> shift);
  }
}

}  // namespace

// Cuts area into pieces whose padded rows fit one request after its header. The pieces cover area
// once, without overlap, from top to bottom; an empty area gives none.
std::vector<Rect> PutPieces(const Rect& area, int bitsPerPixel, int scanlinePad,
                            std::size_t maxRequestBytes) {
  std::vector<Rect> pieces;
  if (area.IsEmpty()) return pieces;
  const XPixelFormat f{.bitsPerPixel = bitsPerPixel, .scanlinePad = scanlinePad};
  // The lower limit of 4 bytes leaves space for one pixel of up to 32 bits, so the loops below
  // advance even with a tiny limit.
  const std::size_t room =
      maxRequestBytes > kPutImageHeader + 4 ? maxRequestBytes - kPutImageHeader : 4;
  // Full-width bands while a row fits. At 32 bits a row 100 wide takes 400 bytes; with 4000 bytes
  // of room that is 10 rows, so a height of 25 gives bands of 10, 10 and 5.
  if (f.RowBytes(area.width) <= room) {
    const int rows = static_cast<int>(std::min<std::size_t>(room / f.RowBytes(area.width),
                                                            static_cast<std::size_t>(area.height)));
    for (int y = area.y; y < area.Bottom(); y += rows)
      pieces.push_back({area.x, y, area.width, std::min(rows, area.Bottom() - y)});
    return pieces;
  }
  // One row is too long, so it is cut across. The division ignores padding, which the loop below
  // corrects: at 24 bits, 32-bit padding and 4002 bytes of room, 1334 columns would pad to 4004
  // bytes, so 1333 are used.
  int columns = static_cast<int>(room * 8 / static_cast<std::size_t>(bitsPerPixel));
  while (columns > 1 && f.RowBytes(columns) > room) --columns;
  for (int y = area.y; y < area.Bottom(); ++y) {
    for (int x = area.x; x < area.Right(); x += columns)
      pieces.push_back({x, y, std::min(columns, area.Right() - x), 1});
  }
  return pieces;
}

std::unique_ptr<XTopLevel> XTopLevel::Create(XConnection& connection,
                                             const XTopLevelParams& params) {
  if (connection.IsLost()) return nullptr;
  // The protocol refuses a window of width or height 0, so an empty size becomes 1.
  const int width = std::max(1, params.bounds.width);
  const int height = std::max(1, params.bounds.height);
  // The protocol's sizes have 16 bits; the server would refuse more.
  if (width > 0xFFFF || height > 0xFFFF) return nullptr;
  xcb_connection_t* c = connection.Conn();

  // Values in the order of their mask bits. No background: the first frame
  // replaces whatever was on the screen, so there is no flash of an empty window.
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE,
                             0,  // border pixel: the border is 0 wide
                             XCB_GRAVITY_NORTH_WEST,
                             params.popup ? 1u : 0u,
                             params.popup ? 1u : 0u,
                             kEventMask};
  // Override-redirect keeps the window manager from placing or framing a popup, and save-under
  // asks the server to keep what it covers. North-west gravity holds the old contents at the top
  // left when the size changes.
  const uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY |
                        XCB_CW_OVERRIDE_REDIRECT | XCB_CW_SAVE_UNDER | XCB_CW_EVENT_MASK;
  const xcb_window_t window = xcb_generate_id(c);
  XErrorTrap trap(connection);
  xcb_create_window(c, static_cast<uint8_t>(connection.Depth()), window, connection.Root(),
                    static_cast<int16_t>(params.bounds.x), static_cast<int16_t>(params.bounds.y),
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, connection.ScreenVisual(), mask, values);
  // Result is awaited before the object is built, so an XTopLevel starts out with a window that
  // the server accepted.
  if (trap.Result() != kSuccess) {
    if (!connection.IsLost()) xcb_destroy_window(c, window);
    return nullptr;
  }
  return std::unique_ptr<XTopLevel>(new XTopLevel(connection, window, params));
}

XTopLevel::XTopLevel(XConnection& connection, xcb_window_t window, const XTopLevelParams& params)
    : connection_(connection),
      window_(window),
      handle_(params.handle),
      minSize_(params.minSize),
      configured_(params.bounds) {
  xcb_connection_t* c = connection_.Conn();
  const XAtoms& a = connection_.Atoms();
  gc_ = xcb_generate_id(c);
  xcb_create_gc(c, gc_, window_, 0, nullptr);

  // WM_CLASS: instance and class, each ended by a zero byte.
  static const char kClass[] = "camsetui\0Camsetui";
  ChangeProperty(c, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, kClass, sizeof kClass);

  // WM_HINTS: flags (input, state), input, initial state (normal), then
  // icon pixmap, icon window, icon position, icon mask and window group.
  const uint32_t hints[9] = {1u | 2u, 1, 1, 0, 0, 0, 0, 0, 0};
  ChangeProperty(c, window_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, hints, 9);
  SetSizeHints(params.bounds);

  if (params.transientFor != 0) {
    ChangeProperty(c, window_, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, &params.transientFor,
                   1);
  }
  const xcb_atom_t protocols[] = {a.wmDeleteWindow};
  ChangeProperty(c, window_, a.wmProtocols, XCB_ATOM_ATOM, 32, protocols, 1);

  const xcb_atom_t type = params.popup ? a.netWmWindowTypeDropdownMenu : a.netWmWindowTypeDialog;
  ChangeProperty(c, window_, a.netWmWindowType, XCB_ATOM_ATOM, 32, &type, 1);
  if (params.modal)
    ChangeProperty(c, window_, a.netWmState, XCB_ATOM_ATOM, 32, &a.netWmStateModal, 1);
  if (!params.popup) {
    // A dialog keeps its size and is never minimised on its own (a window
    // manager minimises its owner with it, and nothing may bring them back):
    // it offers moving and closing only, and the title bar only the close
    // button. _MOTIF_WM_HINTS: flags (functions, decorations), functions,
    // decorations, input mode, status.
    constexpr uint32_t kFunctions = 1, kDecorations = 2;
    constexpr uint32_t kFunctionMove = 4, kFunctionClose = 32;
    constexpr uint32_t kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;
    const uint32_t motif[5] = {kFunctions | kDecorations, kFunctionMove | kFunctionClose,
                               kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    ChangeProperty(c, window_, a.motifWmHints, a.motifWmHints, 32, motif, 5);
  }
  const auto pid = static_cast<uint32_t>(getpid());
  ChangeProperty(c, window_, a.netWmPid, XCB_ATOM_CARDINAL, 32, &pid, 1);
  const uint32_t handle = handle_;
  ChangeProperty(c, window_, a.windowHandle, XCB_ATOM_CARDINAL, 32, &handle, 1);
  SetTitle(params.title);
}

XTopLevel::~XTopLevel() {
  // Goes before the window and also without a connection, since the shared segment is attached to
  // this process as well. The server frees its own side when a connection ends.
  FreeImage();
  if (!connection_.IsLost()) {
    xcb_free_gc(connection_.Conn(), gc_);
    xcb_destroy_window(connection_.Conn(), window_);
    connection_.Flush();
  }
}

void XTopLevel::SetTitle(const std::string& utf8) {
  if (connection_.IsLost()) return;
  xcb_connection_t* c = connection_.Conn();
  const XAtoms& a = connection_.Atoms();
  // Both forms are set: WM_NAME for window managers that read only Latin-1, and the UTF-8 names
  // with the full text.
  const std::string latin1 = ToLatin1(utf8);
  ChangeProperty(c, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, latin1.data(), latin1.size());
  ChangeProperty(c, window_, a.netWmName, a.utf8String, 8, utf8.data(), utf8.size());
  ChangeProperty(c, window_, a.netWmIconName, a.utf8String, 8, utf8.data(), utf8.size());
}

void XTopLevel::SetSizeHints(const Rect& bounds) {
  // WM_NORMAL_HINTS: flags, position, size, minimum, maximum, increments,
  // aspects, base size and gravity; set are the user's position and the
  // program's position, size, minimum and maximum (the window keeps its size).
  constexpr uint32_t kUserPosition = 1, kProgramPosition = 4, kProgramSize = 8, kMinSize = 16,
                     kMaxSize = 32;
  const auto w = static_cast<uint32_t>(std::max(1, bounds.width));
  const auto h = static_cast<uint32_t>(std::max(1, bounds.height));
  const bool resizable = IsResizable();
  // A resizable window has a minimum and no maximum.
  const auto minW = resizable ? static_cast<uint32_t>(minSize_.width) : w;
  const auto minH = resizable ? static_cast<uint32_t>(minSize_.height) : h;
  const uint32_t hints[18] = {
      kUserPosition | kProgramPosition | kProgramSize | kMinSize | (resizable ? 0 : kMaxSize),
      static_cast<uint32_t>(bounds.x),
      static_cast<uint32_t>(bounds.y),
      w,
      h,
      minW,
      minH,
      resizable ? 0 : w,
      resizable ? 0 : h};
  ChangeProperty(connection_.Conn(), window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                 hints, 18);
}

void XTopLevel::SetBounds(const Rect& bounds) {
  if (connection_.IsLost()) return;
  // The user resized the window through the window manager, which placed it
  // as well: the UI layer follows, and nothing is asked back.
  const bool fromServer =
      IsResizable() && bounds.Extent() == serverSize_ && bounds.Origin() == configured_.Origin();
  configured_ = bounds;
  if (fromServer) return;
  SetSizeHints(bounds);
  const uint32_t values[] = {static_cast<uint32_t>(bounds.x), static_cast<uint32_t>(bounds.y),
                             static_cast<uint32_t>(std::max(1, bounds.width)),
                             static_cast<uint32_t>(std::max(1, bounds.height))};
  xcb_configure_window(connection_.Conn(), window_,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
}

// Raised before it is mapped, so that it does not appear below others first. Nothing is flushed
// here: the requests wait in xcb's buffer until a later flush.
void XTopLevel::MapRaised() {
  Raise();
  xcb_map_window(connection_.Conn(), window_);
}

void XTopLevel::Show() {
  if (connection_.IsLost()) return;
  // hasFrame_ also goes back to false when the image gets a new size, so the window then waits for
  // a frame again.
  if (!hasFrame_) {
    mapWithFrame_ = true;
    return;
  }
  MapRaised();
}

// Maps a window whose Show is still waiting when no frame is going to come. Without a waiting Show
// it does nothing.
void XTopLevel::ShowWithoutFrame() {
  if (!mapWithFrame_ || connection_.IsLost()) return;
  mapWithFrame_ = false;
  MapRaised();
}

void XTopLevel::Hide() {
  // Cancels a waiting Show, or the next frame would map the window again. Image and hasFrame_
  // stay, so a later Show can map at once.
  mapWithFrame_ = false;
  if (connection_.IsLost()) return;
  xcb_unmap_window(connection_.Conn(), window_);
  mapped_ = false;
}

void XTopLevel::Raise() {
  if (connection_.IsLost()) return;
  // With no sibling named, this puts the window above all its siblings.
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(connection_.Conn(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

// Makes the segment, attaches it here and has the server attach it too. EnsureImage must have set
// rowBytes_ and converting_ before; on false it falls back to private memory.
bool XTopLevel::MakeSharedImage(int width, int height) {
  xcb_connection_t* c = connection_.Conn();
  const std::size_t size = rowBytes_ * static_cast<std::size_t>(height);
  shmId_ = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  // shmat reports failure as the address -1, not null, and a failed shmget is folded into the same
  // value.
  void* address = shmId_ >= 0 ? shmat(shmId_, nullptr, 0) : reinterpret_cast<void*>(-1);
  bool attached = false;
  if (address != reinterpret_cast<void*>(-1)) {
    shmAddress_ = static_cast<uint8_t*>(address);
    shmSegment_ = xcb_generate_id(c);
    // The checked request waits for the server's verdict: a server on another machine cannot
    // attach our memory. The wait also has to end before the removal below, since some systems
    // refuse to attach a segment already marked.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_shm_attach_checked(c, shmSegment_, static_cast<uint32_t>(shmId_), 0));
    // A broken connection gives no error either, so no error alone does not prove that the server
    // attached.
    attached = error == nullptr && !connection_.IsLost();
    std::free(error);
  }
  // Marked for removal at once: the segment goes when both sides detach,
  // even if the process dies.
  if (shmId_ >= 0) shmctl(shmId_, IPC_RMID, nullptr);
  // Our own attachment is undone and the fields are reset, so that FreeImage does not detach a
  // segment that is gone.
  if (!attached) {
    connection_.ShmRefused();
    if (shmAddress_ != nullptr) shmdt(shmAddress_);
    shmAddress_ = nullptr;
    shmId_ = -1;
    return false;
  }
  usingShm_ = true;
  // When converting, the segment holds pixels in the server's format and the caller draws into a
  // separate bitmap. Otherwise frame_ lies over the segment itself and drawing needs no copy.
  if (converting_) {
    frame_.Reset(width, height);
  } else {
    frame_ = Bitmap::Over(reinterpret_cast<Color*>(shmAddress_), width, height);
  }
  return true;
}

bool XTopLevel::EnsureImage(int width, int height) {
  // The same size keeps the picture and its contents, so a caller needs to redraw only what
  // changed.
  if (hasImage_ && width_ == width && height_ == height) return true;
  FreeImage();
  // Tested after the old image is freed: asking for an empty size leaves no image at all.
  if (width <= 0 || height <= 0) return false;
  const XPixelFormat& f = connection_.PixelFormat();
  // Comes first because both the converting_ test and the size of the segment depend on it.
  rowBytes_ = f.RowBytes(width);
  // Color's bytes are blue, green, red, alpha: a little-endian 0x00RRGGBB pixel.
  converting_ =
      !(f.bitsPerPixel == 32 && f.lsbFirst && f.redMask == 0xFF0000 && f.greenMask == 0xFF00 &&
        f.blueMask == 0xFF && rowBytes_ == static_cast<std::size_t>(width) * 4);
  // Private memory: frame_ is drawn into, and converted_ exists only if the server's pixels
  // differ. If they match, PutPlain sends frame_ itself.
  if (!connection_.HasShm() || !MakeSharedImage(width, height)) {
    frame_.Reset(width, height);
    if (converting_) converted_.assign(rowBytes_ * static_cast<std::size_t>(height), 0);
  }
  width_ = width;
  height_ = height;
  hasImage_ = true;
  // The new picture has not been shown, so Repaint must refuse and Show must wait.
  hasFrame_ = false;
  memory_ = {};
  return true;
}

void XTopLevel::FreeImage() {
  if (!hasImage_) return;
  frame_ = Bitmap();  // lets go of the image's memory first
  if (usingShm_) {
    // The server handles requests in order, so puts still under way read the segment before it
    // detaches. With both sides detached the segment disappears, as it was marked for removal when
    // made.
    if (!connection_.IsLost()) {
      xcb_shm_detach(connection_.Conn(), shmSegment_);
      connection_.Sync();
    }
    shmdt(shmAddress_);
    shmAddress_ = nullptr;
    shmId_ = -1;
    usingShm_ = false;
  }
  converted_ = {};
  scratch_ = {};
  hasImage_ = false;
  converting_ = false;
  width_ = height_ = 0;
  hasFrame_ = false;
  memory_ = {};
}

// The bitmap stays valid until a different size is asked for or the window is destroyed. Null
// means a lost connection or an empty size.
Bitmap* XTopLevel::Frame(Size size) {
  if (connection_.IsLost() || !EnsureImage(size.width, size.height)) return nullptr;
  return &frame_;
}

// area must lie inside the image, as ShowParts makes sure. Alpha is dropped, since the server's
// pixel has only the three colours.
void XTopLevel::Convert(const Rect& area) {
  const XPixelFormat& f = connection_.PixelFormat();
  const Channel red = ChannelOf(f.redMask);
  const Channel green = ChannelOf(f.greenMask);
  const Channel blue = ChannelOf(f.blueMask);
  // The target is whichever memory Put will send from.
  uint8_t* image = usingShm_ ? shmAddress_ : converted_.data();
  const std::size_t step = static_cast<std::size_t>(f.bitsPerPixel) / 8;
  for (int y = area.Top(); y < area.Bottom(); ++y) {
    const Color* src = frame_.Row(y);
    uint8_t* row = image + rowBytes_ * static_cast<std::size_t>(y);
    for (int x = area.Left(); x < area.Right(); ++x) {
      // With 16-bit pixels and masks 0xF800, 0x7E0 and 0x1F, pure red packs to 0xF800 and is
      // stored at byte 2 * x of the row.
      StorePixel(row + step * static_cast<std::size_t>(x),
                 Pack(src[x].r, red) | Pack(src[x].g, green) | Pack(src[x].b, blue), f.bitsPerPixel,
                 f.lsbFirst);
    }
  }
}

bool XTopLevel::ShowParts(std::span<const Rect> parts) {
  if (connection_.IsLost() || !hasImage_) return false;
  // Frame hands out a changeable bitmap; if the caller gave it another size, the row and offset
  // sums below would no longer fit.
  if (frame_.Width() != width_ || frame_.Height() != height_) return false;
  // Mapped in the same flush as its first frame, before it: the server
  // shows the window and its contents together.
  if (mapWithFrame_) {
    mapWithFrame_ = false;
    MapRaised();
  }
  const Rect all{0, 0, width_, height_};
  for (const Rect& part : parts) {
    // Clipping keeps Convert and Put within the image's memory, and a part wholly outside is
    // skipped.
    const Rect area = part.Intersection(all);
    if (area.IsEmpty()) continue;
    if (converting_) Convert(area);
    Put(area);
  }
  // Set even when no part was left to put; from here on Repaint and Show work with this picture.
  hasFrame_ = true;
  // No wait for the server: a later pass may change the shared image before
  // the server read it, but it puts what it changed again, so the window
  // always ends up showing the last frame.
  connection_.Flush();
  return true;
}

bool XTopLevel::Present(const Bitmap& picture) {
  if (connection_.IsLost() || picture.IsEmpty()) return false;
  if (!EnsureImage(picture.Width(), picture.Height())) return false;
  // EnsureImage has given frame_ the picture's size, so the whole copy fits.
  std::copy(picture.Pixels().begin(), picture.Pixels().end(), frame_.Pixels().begin());
  const Rect all{0, 0, width_, height_};
  return ShowParts({&all, 1});
}

// Puts an area again from the pixels last prepared, without converting. False means there is no
// shown frame to repeat, so the caller has to draw one.
bool XTopLevel::Repaint(const Rect& area) {
  if (!hasFrame_ || connection_.IsLost()) return false;
  const Rect part = area.Intersection({0, 0, width_, height_});
  if (!part.IsEmpty()) {
    Put(part);
    connection_.Flush();
  }
  return true;
}

void XTopLevel::Put(const Rect& area) {
  if (!usingShm_) {
    PutPlain(area);
    return;
  }
  // The server works out the row length from the full width given here, so rowBytes_ has to match
  // its padding. Source and target position are the same because image and window share one
  // origin. The 0 after the format asks for no completion event.
  xcb_shm_put_image(connection_.Conn(), window_, gc_, static_cast<uint16_t>(width_),
                    static_cast<uint16_t>(height_), static_cast<uint16_t>(area.x),
                    static_cast<uint16_t>(area.y), static_cast<uint16_t>(area.width),
                    static_cast<uint16_t>(area.height), static_cast<int16_t>(area.x),
                    static_cast<int16_t>(area.y), static_cast<uint8_t>(connection_.Depth()),
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, shmSegment_, 0);
}

void XTopLevel::PutPlain(const Rect& area) {
  // A request holds at most MaxRequestBytes: a large area goes in pieces.
  const XPixelFormat& f = connection_.PixelFormat();
  // Without converting, frame_ already has the server's byte order and row length.
  const uint8_t* image =
      converting_ ? converted_.data() : reinterpret_cast<const uint8_t*>(frame_.Pixels().data());
  const std::size_t step = static_cast<std::size_t>(f.bitsPerPixel) / 8;
  for (const Rect& piece :
       PutPieces(area, f.bitsPerPixel, f.scanlinePad, connection_.MaxRequestBytes())) {
    const std::size_t pieceRow = f.RowBytes(piece.width);
    const uint8_t* data = image + rowBytes_ * static_cast<std::size_t>(piece.y);
    // A piece as wide as the image has its rows back to back and is sent in place. In an image 100
    // wide at 32 bits, a piece 40 wide has rows of 160 bytes instead of 400 and must be copied
    // out.
    if (piece.x != 0 || pieceRow != rowBytes_) {
      // Rows of part of the image: cut out, each padded as the server expects.
      scratch_.assign(pieceRow * static_cast<std::size_t>(piece.height), 0);
      for (int y = 0; y < piece.height; ++y) {
        // Skips piece.y + y whole rows, then piece.x pixels: for row 3 and x 10 at 4 bytes a pixel
        // that is 3 * rowBytes_ + 40.
        const uint8_t* from = image + rowBytes_ * static_cast<std::size_t>(piece.y + y) +
                              step * static_cast<std::size_t>(piece.x);
        std::copy(
            from, from + step * static_cast<std::size_t>(piece.width),
            scratch_.begin() + static_cast<std::ptrdiff_t>(pieceRow * static_cast<std::size_t>(y)));
      }
      data = scratch_.data();
    }
    // xcb has copied or written out the data when this returns, so scratch_ can be filled again
    // for the next piece.
    xcb_put_image(connection_.Conn(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                  static_cast<uint16_t>(piece.width), static_cast<uint16_t>(piece.height),
                  static_cast<int16_t>(piece.x), static_cast<int16_t>(piece.y), 0,
                  static_cast<uint8_t>(connection_.Depth()),
                  static_cast<uint32_t>(pieceRow * static_cast<std::size_t>(piece.height)), data);
  }
}

}  // namespace csu::ui::x11
