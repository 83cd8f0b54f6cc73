/*
 * Shows the UI layer's top-level windows and one popup on a Wayland compositor and turns the
 * compositor's events into the UI layer's input. Connect() binds the globals and settles the
 * scale; after that Wait() sleeps until something is ready and PumpInput() dispatches it to the
 * static functions in Handlers and Surface. Painting runs from Paint() through Surface to Frames,
 * which picks a shared-memory buffer; it is committed once the surface is configured and the last
 * frame has been shown. After OnLost(), lost_ keeps the other calls off the connection.
 */
#include "ui/display/wayland/WaylandPresenter.h"

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "ui/core/DisplayScale.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Popup.h"
#include "ui/core/Style.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/display/DisplayLost.h"
#include "ui/display/wayland/WaylandCursor.h"
#include "ui/display/wayland/WaylandLibraries.h"
#include "ui/display/wayland/WaylandSonames.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Utf8.h"
#include "ui/render/Renderer.h"

namespace csu::ui {

std::unique_ptr<Presenter> OpenWaylandPresenter() {
  return wayland::WaylandPresenter::Open();
}

namespace wayland {
namespace {

constexpr const char* kAppId = "camsetui";
// The type preferred when pasting, because it names the encoding, which a bare text/plain does
// not.
constexpr const char* kTextMime = "text/plain;charset=utf-8";
// Buffers a window may have in the compositor's hands at once before the
// presenter stops painting into new ones.
constexpr std::size_t kMostBuffers = 4;
// A buffer the compositor gave back and the window has not needed for this
// long is freed: an idle window keeps only the buffer it shows.
constexpr int kIdleBufferSeconds = 2;
// A paste waits this long for the other program's text.
constexpr int kPasteTimeoutMs = 2000;

// Deadlines use this clock because it only moves forward: setting the system time while a paste
// waits neither cuts the wait short nor stretches it.
Milliseconds SteadyNow() {
  return std::chrono::duration_cast<Milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void Say(const char* what) {
  std::fprintf(stderr, "camsetui: %s\n", what);
}

// A length of the window's pixels in the compositor's logical units, at
// this many pixels to the unit.
int Logical(int pixels, double scale) {
  // Rounds to the nearest unit and gives at least 1, since a size of 0 is an error or has a
  // meaning of its own in the requests that take these lengths. At a scale of 1.5, 801 pixels give
  // 534 units; at 4, one pixel gives 0.25, which rounds to 0 and is raised to 1.
  return std::max(1, static_cast<int>(std::lround(pixels / scale)));
}

class Frames;

// One wl_shm buffer of a window's size; the pixels are Color values, which
// are XRGB8888 in memory.
struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  // Mapped shared memory that the compositor reads too, so it may be written only while busy is
  // false.
  Color* pixels = nullptr;
  std::size_t bytes = 0;
  int width = 0;
  int height = 0;
  bool busy = false;     // attached and not released yet
  DamageRegion missing;  // what it lacks of the window's frame
  // Set by Frames::FreeBuffer() when the buffer joins the list. It is a plain pointer back, so a
  // Frames object has to stay at its address while it holds buffers.
  Frames* owner = nullptr;
  ~ShmBuffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (pixels) munmap(pixels, bytes);
  }
};

void OnBufferRelease(void* data, wl_buffer*);
const wl_buffer_listener kBufferListener = {.release = OnBufferRelease};

// Makes memory that the program and the compositor share: an anonymous file, mapped here and
// handed over as a pool with a single buffer in it. For 800 by 600 the stride is 3200 bytes and
// the file 1,920,000. Returns null for a size out of range or a failed system call, and a
// descriptor already open is closed on the way out.
std::unique_ptr<ShmBuffer> MakeBuffer(wl_shm* shm, int width, int height) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const std::size_t bytes = stride * static_cast<std::size_t>(height);
  // The limit of 1 GiB keeps the byte count within the int32_t that the pool request takes. A
  // negative width becomes a huge number in the multiplication above, but it is turned away here
  // before the result is used.
  if (width <= 0 || height <= 0 || bytes > (1u << 30)) return nullptr;
  const int fd = memfd_create("camsetui-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  // A new memfd is empty; without this length, touching the mapping would raise SIGBUS.
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  auto b = std::make_unique<ShmBuffer>();
  b->pixels = static_cast<Color*>(memory);
  b->bytes = bytes;
  b->width = width;
  b->height = height;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride),
                                        WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and the mapping does not need the descriptor, so
  // both handles can go at once. libwayland duplicates a descriptor when it queues a request, so
  // ours may be closed before the flush.
  wl_shm_pool_destroy(pool);
  close(fd);
  // The listener's data is the struct's address, which stays the same when the unique_ptr moves
  // into the list.
  wl_buffer_add_listener(b->buffer, &kBufferListener, b.get());
  // A new buffer lacks the whole frame, so its first BringUpToDate() copies all of the latest one,
  // if there is one.
  b->missing = DamageRegion(Rect{0, 0, width, height});
  return b;
}

void CopyArea(const Bitmap& from, ShmBuffer& to, const Rect& area) {
  // Clips to what both sides have, so a rectangle reaching past an edge does not read or write
  // outside them. With both 100 pixels wide, an area at x 90 of width 20 copies 10 pixels a row.
  const Rect r = area.Intersection(
      {0, 0, std::min(from.Width(), to.width), std::min(from.Height(), to.height)});
  if (r.IsEmpty()) return;
  for (int y = r.y; y < r.Bottom(); ++y) {
    // The buffer's rows follow each other without padding, so row y starts at y times its width;
    // the bitmap is asked for its own row start.
    std::memcpy(to.pixels + static_cast<std::size_t>(y) * to.width + r.x, from.Row(y) + r.x,
                static_cast<std::size_t>(r.width) * sizeof(Color));
  }
}

// The frames shown on one wl_surface. The window is painted straight into
// the wl_shm buffer committed next, first brought up to date from the one
// that holds the latest frame (each buffer knows what it lacks of it), so no
// frame of its own is kept; only while every buffer is the compositor's
// does a spare frame take the painting, until one comes back. What was
// painted waits in pending while the compositor has not shown the last
// commit yet.
class Frames {
 public:
  // Handed to render::PaintTopLevel() with each frame. Paint() empties it wherever the target does
  // not carry on from the last picture.
  render::FrameMemory memory;
  // Damage since the last successful Commit(), in buffer pixels. Several paints may add to it
  // before one commit takes it all.
  DamageRegion pending;
  // Present() and PresentPopup() hold back while this is set, so a surface sends one commit for
  // each frame callback.
  bool waiting = false;  // a frame callback is out
  // Called when a buffer comes back while damage waits for one.
  std::function<void()> onBufferFree;
  // Called when a buffer comes back that holds no longer the latest frame.
  std::function<void()> onIdleBuffer;

  // Paints the frame of this size with paint(frame, damage), which may add
  // to the damage what else it painted.
  template <class PaintFunction>
  void Paint(wl_shm* shm, Size size, DamageRegion damage, PaintFunction paint,
             bool& reportedBuffers) {
    // Pixels of another size are of no use. The buffer itself stays in the list until FreeBuffer()
    // finds it back from the compositor.
    if (latest_ != nullptr && (latest_->width != size.width || latest_->height != size.height)) {
      latest_ = nullptr;  // a new size is painted whole
      memory = {};
    }
    if (!spare_.IsEmpty() && (spare_.Width() != size.width || spare_.Height() != size.height)) {
      spare_ = Bitmap();
      memory = {};
    }
    // With neither a buffer nor a spare frame holding an earlier picture, there is nothing a
    // partial paint could build on.
    if (latest_ == nullptr && spare_.IsEmpty()) memory = {};
    // While a spare frame exists, painting goes on in it even if a buffer has come back meanwhile:
    // it holds the latest picture, and Commit() is where that moves into a buffer.
    ShmBuffer* target = nullptr;
    if (spare_.IsEmpty()) {
      // The latest buffer is the best target when the compositor has given it back, as nothing has
      // to be copied. Otherwise another free one is looked for.
      target =
          latest_ != nullptr && !latest_->busy ? latest_ : FreeBuffer(shm, size, reportedBuffers);
    }
    if (target != nullptr) {
      // Example: A holds the latest frame and is busy, B is free but two paints behind. B first
      // gets the areas in its missing list from A, then the new damage is painted over it, and B
      // becomes the latest.
      if (target != latest_) BringUpToDate(*target);
      Bitmap frame = Bitmap::Over(target->pixels, size.width, size.height);
      paint(frame, damage);
      latest_ = target;
    } else {
      // The spare frame starts as a copy of the latest one, so that painting only the damaged part
      // still leaves a full picture. The sizes agree, because a latest buffer of another size was
      // let go above.
      if (spare_.IsEmpty()) {
        spare_.Reset(size.width, size.height);
        if (latest_ != nullptr) {
          std::memcpy(spare_.Row(0), latest_->pixels, latest_->bytes);
        } else {
          memory = {};
        }
      }
      paint(spare_, damage);
    }
    // Each buffer that did not get this paint now lacks its damage, including what paint() added.
    // When the spare frame took the paint there is no target, so even the latest buffer is marked.
    for (auto& b : buffers_) {
      if (b.get() == target) continue;
      for (const Rect& r : damage.Rects()) b->missing.Add(r);
    }
    for (const Rect& r : damage.Rects()) pending.Add(r);
  }

  // Attaches the latest frame and commits it with the damage since the last
  // commit; false when there is nothing new or no buffer to put it in.
  bool Commit(wl_shm* shm, wl_surface* surface, bool& reportedBuffers) {
    if (pending.IsEmpty()) return false;
    // The newest picture is in the spare frame, which the compositor cannot read. It moves into a
    // free buffer; without one it stays, along with pending, for a later try.
    if (!spare_.IsEmpty()) {
      ShmBuffer* target = FreeBuffer(shm, {spare_.Width(), spare_.Height()}, reportedBuffers);
      if (target == nullptr) return false;
      // Reads from the spare frame, so it has to run before latest_ and spare_ change.
      BringUpToDate(*target);
      latest_ = target;
      spare_ = Bitmap();
    }
    if (latest_ == nullptr || latest_->busy) return false;
    // Only the attach and the damage are sent here. Present() and PresentPopup() add the frame
    // callback, and Present() the scale, before their wl_surface_commit() applies everything
    // together.
    wl_surface_attach(surface, latest_->buffer, 0, 0);
    for (const Rect& r : pending.Rects())
      wl_surface_damage_buffer(surface, r.x, r.y, r.width, r.height);
    // The compositor may read the buffer from now until its release event, so Paint() has to look
    // elsewhere for a target.
    latest_->busy = true;
    pending = DamageRegion();
    return true;
  }
  // The size of the frame the last Commit attached.
  Size CommittedSize() const {
    // Holds only right after a successful Commit(), since a later Paint() can move latest_ to a
    // buffer of another size.
    return latest_ != nullptr ? Size{latest_->width, latest_->height} : Size{};
  }
  // Expects busy to be cleared already. The flag goes down before the callback, so one release
  // leads to one call; if the window still waits for its frame callback, that one presents
  // instead. The call can end in FreeBuffer() erasing b, so afterwards only the address of b is
  // compared, never its contents.
  void Released(const ShmBuffer& b) {
    if (starved_ && onBufferFree) {
      starved_ = false;
      onBufferFree();
    }
    if (&b != latest_ && onIdleBuffer) onIdleBuffer();
  }
  // Frees the buffers the compositor does not hold, but the latest frame's.
  void DropIdleBuffers() {
    // The latest buffer stays even when it is free, because the next paint carries on from its
    // pixels.
    std::erase_if(buffers_, [&](const std::unique_ptr<ShmBuffer>& b) {
      return !b->busy && b.get() != latest_;
    });
  }
  // Frees buffers still marked busy too, so it belongs to the teardown of a surface. libwayland
  // delivers no release event for a buffer already destroyed.
  void DropBuffers() {
    buffers_.clear();
    latest_ = nullptr;
    spare_ = Bitmap();
    starved_ = false;
  }

 private:
  // A buffer the compositor does not hold, of the size; a new one while there
  // are fewer than the most. Buffers of another size go once they are back.
  ShmBuffer* FreeBuffer(wl_shm* shm, Size size, bool& reportedBuffers) {
    // Buffers of another size are freed once they are back, but not the latest one, which
    // BringUpToDate() may still read from. Those the compositor holds stay in the list and count
    // towards kMostBuffers.
    buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                  [&](const std::unique_ptr<ShmBuffer>& b) {
                                    return !b->busy && b.get() != latest_ &&
                                           (b->width != size.width || b->height != size.height);
                                  }),
                   buffers_.end());
    for (auto& b : buffers_) {
      if (!b->busy && b->width == size.width && b->height == size.height) return b.get();
    }
    // Raised only at the limit, where a returning buffer is what helps. A failed MakeBuffer()
    // leaves it down, as that is no wait for the compositor.
    starved_ = false;
    if (buffers_.size() >= kMostBuffers) {
      starved_ = true;
      // The flag is the presenter's and shared by its windows and popups, so this is said once for
      // all of them.
      if (!reportedBuffers) {
        reportedBuffers = true;
        Say("the compositor does not release the window's buffers: the window shows its last "
            "frame until it does");
      }
      return nullptr;
    }
    auto made = MakeBuffer(shm, size.width, size.height);
    if (!made) return nullptr;
    made->owner = this;
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
  }
  // Copies what the buffer lacks from the latest frame.
  void BringUpToDate(ShmBuffer& b) {
    // The spare frame is asked first because, while it exists, it is newer than the latest buffer.
    const Bitmap latest =
        !spare_.IsEmpty()    ? Bitmap::Over(spare_.Row(0), spare_.Width(), spare_.Height())
        : latest_ != nullptr ? Bitmap::Over(latest_->pixels, latest_->width, latest_->height)
                             : Bitmap();
    if (!latest.IsEmpty() && latest.Width() == b.width && latest.Height() == b.height) {
      for (const Rect& r : b.missing.Rects()) CopyArea(latest, b, r);
    }
    // Without a latest frame nothing was copied. That happens only from Paint(), which has emptied
    // memory by then, so the painter starts afresh.
    b.missing = DamageRegion();
  }

  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
  ShmBuffer* latest_ = nullptr;  // holds the latest frame, unless the spare frame does
  // Empty in the usual case; holds the newest picture while no buffer could take it.
  Bitmap spare_;
  bool starved_ = false;  // damage waits for a buffer to come back
};

// Clears busy before telling the owner, since Released() may lead to a commit at once, and that
// looks for a buffer that is not busy.
void OnBufferRelease(void* data, wl_buffer*) {
  auto* b = static_cast<ShmBuffer*>(data);
  b->busy = false;
  if (b->owner != nullptr) b->owner->Released(*b);
}

}  // namespace

// ---- A top-level window ------------------------------------------------------

class Surface {
 public:
  // Both callbacks hold this object's address, so a Surface must not move. The presenter holds
  // each one through a unique_ptr, which keeps it in place.
  Surface(WaylandPresenter& p, WindowHandle handle) : p_(p), handle_(handle) {
    frames_.onBufferFree = [this] { Present(); };
    frames_.onIdleBuffer = [this] { p_.ArmIdleBufferTimer(); };
  }
  ~Surface() { Unmap(); }

  WindowHandle Handle() const { return handle_; }
  wl_surface* WlSurface() const { return surface_; }
  xdg_toplevel* Toplevel() const { return toplevel_; }
  // A popup needs this as its parent. For a window framed by libdecor the xdg_surface is
  // libdecor's, so it is asked for there.
  xdg_surface* XdgSurface() const {
    return decorFrame_ != nullptr ? p_.libdecor_->frameGetXdgSurface(decorFrame_) : xdgSurface_;
  }
  struct libdecor_frame* DecorFrame() const {
    return decorFrame_;
  }
  bool IsMapped() const { return surface_ != nullptr; }
  void DropIdleBuffers() { frames_.DropIdleBuffers(); }

  // Gives the window its surface and role; it appears with its first frame.
  void Map(Window& w);
  void Unmap();
  void SetTitle(const std::string& title);
  void Paint(Window& w, const DamageRegion& damage);
  // Commits the frame's pending damage unless the compositor has not shown
  // the last one yet (the frame callback brings the rest).
  void Present();

  static void OnConfigure(void* data, xdg_surface* surface, uint32_t serial);
  static void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                  wl_array*);
  static void OnToplevelClose(void* data, xdg_toplevel*);
  static void OnFrameDone(void* data, wl_callback* callback, uint32_t);
  // Empty, but it has to exist: libwayland aborts the program when an event arrives whose listener
  // entry is null. The same goes for the other empty Wayland handlers.
  static void OnDecorationConfigure(void*, zxdg_toplevel_decoration_v1*, uint32_t) {}
  static void OnImportDestroyed(void* data, zxdg_imported_v2* imported);
  static void OnDecorConfigure(struct libdecor_frame* frame,
                               struct libdecor_configuration* configuration, void* data);
  static void OnDecorClose(struct libdecor_frame*, void* data);
  static void OnDecorCommit(struct libdecor_frame*, void* data);
  static void OnDecorDismissPopup(struct libdecor_frame*, const char*, void*) {}

 private:
  void Close();
  Size SizeOf(const Window& w) const { return w.ClientRect().Extent(); }
  // A size the compositor chose (logical units; 0 leaves it to us) becomes
  // the UI layer's resize, as a window manager's does on X.
  void TakeConfiguredSize(int width, int height);
  void CommitDecorState(Size pixels, struct libdecor_configuration* configuration);

  WaylandPresenter& p_;
  WindowHandle handle_;
  // Set from Map() until Unmap(), which is what IsMapped() reports.
  wl_surface* surface_ = nullptr;
  // This and toplevel_ are set for a window decorated by the compositor or not at all. A window
  // framed by libdecor has decorFrame_ instead, and these two stay null.
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  zxdg_imported_v2* imported_ = nullptr;
  // Made by ApplyScale() the first time a size cannot be shown with a whole buffer scale.
  wp_viewport* viewport_ = nullptr;
  struct libdecor_frame* decorFrame_ = nullptr;
  wl_callback* frameCallback_ = nullptr;
  // xdg-shell forbids attaching a buffer before the first configure event is acknowledged, so
  // Present() waits for this.
  bool configured_ = false;
  bool sizable_ = false;                            // style::Sizable: the user may make it larger
  int configuredWidth_ = 0, configuredHeight_ = 0;  // of the last xdg_toplevel.configure
  Size scaledFor_;                                  // the size the surface's scale was last set for
  Frames frames_;
};

namespace {

// The listeners are static objects because libwayland keeps the pointer to a listener, not a copy
// of it.
const xdg_surface_listener kXdgSurfaceListener = {.configure = Surface::OnConfigure};
const xdg_toplevel_listener kToplevelListener = {.configure = Surface::OnToplevelConfigure,
                                                 .close = Surface::OnToplevelClose};
const wl_callback_listener kFrameListener = {.done = Surface::OnFrameDone};
const zxdg_toplevel_decoration_v1_listener kDecorationListener = {
    .configure = Surface::OnDecorationConfigure};
const zxdg_imported_v2_listener kImportedListener = {.destroyed = Surface::OnImportDestroyed};

}  // namespace

// Creates the wl_surface and gives it a role, through libdecor or directly through xdg-shell, then
// commits it without a buffer. A frame painted before the configure event arrives waits in
// pending. Calling it again while the window is mapped does nothing.
void Surface::Map(Window& w) {
  if (surface_ != nullptr || p_.lost_) return;
  surface_ = wl_compositor_create_surface(p_.compositor_);
  wl_surface_set_user_data(surface_, this);
  const Size size = SizeOf(w);
  // Done now so that scaledFor_ holds a size from the start: libdecor's first configure event
  // builds its frame around it.
  p_.ApplyScale(surface_, viewport_, size);
  scaledFor_ = size;
  // A fixed size is the least and the most (tiling compositors float it); a
  // sizable window has its template's size as the least and no most.
  sizable_ = w.HasStyle(style::Sizable);
  const Size least = sizable_ ? w.MinimumSize() : size;
  // A least size of 0 is passed on as 0, which means no limit, where Logical() would make it 1. At
  // a scale of 1.5, a fixed window of 600 by 400 pixels gets 400 by 267 units as both its least
  // and its most.
  const int minWidth = least.width > 0 ? Logical(least.width, p_.scale_) : 0;
  const int minHeight = least.height > 0 ? Logical(least.height, p_.scale_) : 0;
  const int maxWidth = sizable_ ? 0 : Logical(size.width, p_.scale_);
  const int maxHeight = sizable_ ? 0 : Logical(size.height, p_.scale_);
  // A window can be hidden and shown again, and the size configured last time must not be taken
  // for this mapping.
  configuredWidth_ = configuredHeight_ = 0;
  Surface* owner = nullptr;
  // The parent need not be a top-level window itself, so the one that contains it is looked up.
  // The owner stays null when that window has no Surface here.
  if (Window* o = w.Parent(); o != nullptr) owner = p_.SurfaceOf(o->TopLevel()->Handle());

  const Libdecor* decor = p_.libdecor_;
  // libdecor steps in only when the compositor offers no decoration protocol. The interface struct
  // is static because libdecor keeps a pointer to it.
  if (p_.decorations_ == nullptr && decor != nullptr && p_.libdecorContext_ != nullptr) {
    static libdecor_frame_interface frameInterface = {
        .configure = OnDecorConfigure,
        .close = OnDecorClose,
        .commit = OnDecorCommit,
        .dismiss_popup = OnDecorDismissPopup,
    };
    decorFrame_ = decor->decorate(p_.libdecorContext_, surface_, &frameInterface, this);
  }
  if (decorFrame_ != nullptr) {
    const Libdecor& d = *decor;
    d.frameSetTitle(decorFrame_, w.Text().c_str());
    d.frameSetAppId(decorFrame_, kAppId);
    d.frameSetMinContentSize(decorFrame_, minWidth, minHeight);
    d.frameSetMaxContentSize(decorFrame_, maxWidth, maxHeight);
    // A libdecor frame starts with all capabilities, so what does not apply is taken away:
    // resizing for a window of fixed size, full screen and minimising for both kinds.
    d.frameUnsetCapabilities(
        decorFrame_,
        static_cast<libdecor_capabilities>((sizable_ ? 0 : LIBDECOR_ACTION_RESIZE) |
                                           LIBDECOR_ACTION_FULLSCREEN | LIBDECOR_ACTION_MINIMIZE));
    if (!w.HasStyle(style::CloseBox)) d.frameUnsetCapabilities(decorFrame_, LIBDECOR_ACTION_CLOSE);
    if (owner != nullptr && owner->decorFrame_ != nullptr)
      d.frameSetParent(decorFrame_, owner->decorFrame_);
    d.frameMap(decorFrame_);
    p_.facts_.clientDecorations = true;
  } else {
    xdgSurface_ = xdg_wm_base_get_xdg_surface(p_.wmBase_, surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
    // The toplevel has to exist before title, sizes and parent can be set. The listeners are added
    // before the first commit, so that the first configure event finds them.
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel_, w.Text().c_str());
    xdg_toplevel_set_app_id(toplevel_, kAppId);
    xdg_toplevel_set_min_size(toplevel_, minWidth, minHeight);
    xdg_toplevel_set_max_size(toplevel_, maxWidth, maxHeight);
    if (owner != nullptr && owner->toplevel_ != nullptr)
      xdg_toplevel_set_parent(toplevel_, owner->toplevel_);
    if (p_.decorations_ != nullptr) {
      decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(p_.decorations_, toplevel_);
      zxdg_toplevel_decoration_v1_add_listener(decoration_, &kDecorationListener, this);
      zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                           ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
      p_.facts_.serverDecorations = true;
    } else if (!p_.reportedDecorations_) {
      p_.reportedDecorations_ = true;
      const std::string line = std::string("the compositor draws no title bars and ") +
                               kLibdecorSoname +
                               " cannot be opened: the dialogs open undecorated (Escape closes "
                               "them)";
      Say(line.c_str());
    }
  }
  // A window of ours without an owner belongs to the host's window.
  if (owner == nullptr) {
    // Runs after the role is given, as only a toplevel can become the child of an imported window.
    // A handle the compositor does not accept is reported later, through OnImportDestroyed().
    const std::string handle = HostParentOf("wayland");
    if (!handle.empty() && p_.importer_ != nullptr) {
      imported_ = zxdg_importer_v2_import_toplevel(p_.importer_, handle.c_str());
      zxdg_imported_v2_add_listener(imported_, &kImportedListener, this);
      zxdg_imported_v2_set_parent_of(imported_, surface_);
      p_.facts_.hostImported = true;
    } else if (!handle.empty()) {
      Say("the compositor cannot import the host's window (no xdg-foreign): the dialogs open on "
          "their own");
    }
  }
  // The first commit asks for the configure event; the frame follows it.
  wl_surface_commit(surface_);
}

// Takes the objects down in the order xdg-shell demands: the decoration before its toplevel, the
// toplevel before its xdg_surface, and the wl_surface last. Each pointer is cleared, so the
// destructor can call this again after a hide without destroying anything twice.
void Surface::Unmap() {
  const Libdecor* decor = p_.libdecor_;
  if (frameCallback_) wl_callback_destroy(frameCallback_);
  frameCallback_ = nullptr;
  if (imported_) zxdg_imported_v2_destroy(imported_);
  imported_ = nullptr;
  if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
  decoration_ = nullptr;
  if (decorFrame_ != nullptr && decor != nullptr) decor->frameUnref(decorFrame_);
  decorFrame_ = nullptr;
  if (toplevel_) xdg_toplevel_destroy(toplevel_);
  toplevel_ = nullptr;
  if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
  xdgSurface_ = nullptr;
  if (viewport_) wp_viewport_destroy(viewport_);
  viewport_ = nullptr;
  frames_.DropBuffers();
  if (surface_) wl_surface_destroy(surface_);
  surface_ = nullptr;
  // Reset for the next Map(), which has to wait for a configure event of its own. The frame
  // callback is destroyed, so nothing else would clear waiting.
  configured_ = false;
  frames_.waiting = false;
  frames_.memory = {};
}

// At most one of the two is set. Before Map() neither is, and nothing is lost, as Map() reads the
// window's text itself.
void Surface::SetTitle(const std::string& title) {
  if (toplevel_ != nullptr) xdg_toplevel_set_title(toplevel_, title.c_str());
  if (decorFrame_ != nullptr) p_.libdecor_->frameSetTitle(decorFrame_, title.c_str());
}

// Paints into memory first, whether or not the frame can be shown yet. The painter may enlarge
// painted, and Frames passes that larger region on to the commit.
void Surface::Paint(Window& w, const DamageRegion& damage) {
  frames_.Paint(
      p_.shm_, SizeOf(w), damage,
      [&](Bitmap& frame, DamageRegion& painted) {
        render::PaintTopLevel(w, frame, painted, frames_.memory);
      },
      p_.reportedBuffers_);
  Present();
}

void Surface::Present() {
  // Nothing is lost by returning here: the damage stays in pending, and the first configure event,
  // the frame callback and the next paint each call this again.
  if (surface_ == nullptr || !configured_ || frames_.waiting || frames_.pending.IsEmpty()) return;
  if (!frames_.Commit(p_.shm_, surface_, p_.reportedBuffers_)) return;
  // A frame of a new size: the scale (and libdecor's frame around it) with
  // the same commit, never before the buffer they fit.
  if (const Size shown = frames_.CommittedSize(); shown != scaledFor_) {
    p_.ApplyScale(surface_, viewport_, shown);
    scaledFor_ = shown;
    if (decorFrame_ != nullptr) CommitDecorState(shown, nullptr);
  }
  // The callback belongs to the commit that follows it, so it has to be requested before
  // wl_surface_commit().
  frameCallback_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frameCallback_, &kFrameListener, this);
  frames_.waiting = true;
  wl_surface_commit(surface_);
  if (p_.frameObserver_) p_.frameObserver_(handle_);
}

// Only notes the size. xdg-shell closes the sequence with xdg_surface.configure, and OnConfigure()
// acts on it there.
void Surface::OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                  wl_array*) {
  auto* self = static_cast<Surface*>(data);
  self->configuredWidth_ = width;
  self->configuredHeight_ = height;
}

// The acknowledgement has to precede the commit that answers it, so it is sent before Present().
// Only the first event presents directly; a later size goes to the UI layer as a resize.
void Surface::OnConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  auto* self = static_cast<Surface*>(data);
  xdg_surface_ack_configure(surface, serial);
  self->TakeConfiguredSize(self->configuredWidth_, self->configuredHeight_);
  if (!self->configured_) {
    self->configured_ = true;
    self->Present();
  }
}

void Surface::TakeConfiguredSize(int width, int height) {
  // A fixed window keeps its size whatever is proposed, and 0 means that the compositor leaves the
  // choice to the window.
  if (!sizable_ || width <= 0 || height <= 0) return;
  Window* w = FromHandle(handle_);
  if (w == nullptr) return;
  const Size size = SizeOf(*w);
  // Compares in logical units, because more than one pixel size can round to the same unit. At a
  // scale of 2, 801 pixels are 401 units, but 401 units turned back are 802 pixels: without this
  // test the window would be resized by an event that asks for nothing new.
  if (Logical(size.width, p_.scale_) == width && Logical(size.height, p_.scale_) == height) return;
  InputEvent input;
  input.kind = InputKind::Resize;
  input.window = handle_;
  input.size = {static_cast<int>(std::lround(width * p_.scale_)),
                static_cast<int>(std::lround(height * p_.scale_))};
  QueueInput(input);
}

// Tells libdecor the content size to draw its frame around. With a configuration this answers a
// configure event; with null the change came from our side. libdecor does not take over the state,
// so it is freed here.
void Surface::CommitDecorState(Size pixels, struct libdecor_configuration* configuration) {
  const Libdecor& d = *p_.libdecor_;
  struct libdecor_state* state =
      d.stateNew(Logical(pixels.width, p_.scale_), Logical(pixels.height, p_.scale_));
  d.frameCommit(decorFrame_, state, configuration);
  d.stateFree(state);
}

// libdecor's counterpart to OnConfigure(): the first call opens the way for frames, later ones
// redraw the title bar and may bring a new size. An event for a window whose handle no longer
// resolves is ignored.
void Surface::OnDecorConfigure(struct libdecor_frame* frame,
                               struct libdecor_configuration* configuration, void* data) {
  auto* self = static_cast<Surface*>(data);
  const Libdecor& d = *self->p_.libdecor_;
  if (FromHandle(self->handle_) == nullptr) return;
  int width = 0, height = 0;
  if (self->sizable_ && d.configurationGetContentSize(configuration, frame, &width, &height))
    self->TakeConfiguredSize(width, height);
  // The frame is drawn around the size shown; a new size follows with its buffer.
  self->CommitDecorState(self->scaledFor_, configuration);
  if (!self->configured_) {
    self->configured_ = true;
    self->Present();
  } else if (self->surface_ != nullptr) {
    // The title bar was drawn anew: it shows with the window's next commit.
    wl_surface_commit(self->surface_);
  }
}

void Surface::OnToplevelClose(void* data, xdg_toplevel*) {
  static_cast<Surface*>(data)->Close();
}

void Surface::OnDecorClose(struct libdecor_frame*, void* data) {
  static_cast<Surface*>(data)->Close();
}

// libdecor calls this when a change to its own parts needs a commit of the main surface to show.
void Surface::OnDecorCommit(struct libdecor_frame*, void* data) {
  auto* self = static_cast<Surface*>(data);
  if (self->surface_ != nullptr) wl_surface_commit(self->surface_);
}

void Surface::Close() {
  Window* w = FromHandle(handle_);
  // A dialog without a close box ignores the close button, and so does the
  // owner of a running modal dialog.
  if (w == nullptr || !w->HasStyle(style::CloseBox) || !p_.AcceptsInput(handle_)) return;
  // Only queues the wish to close. The surface stays until the UI layer reports the window hidden
  // or destroyed.
  InputEvent input;
  input.kind = InputKind::Close;
  input.window = handle_;
  QueueInput(input);
}

// A frame callback fires once, so it is destroyed here and the next commit asks for another.
// Damage from several paints in the meantime goes out now as one commit.
void Surface::OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  auto* self = static_cast<Surface*>(data);
  wl_callback_destroy(callback);
  self->frameCallback_ = nullptr;
  self->frames_.waiting = false;
  self->Present();
}

// The import is void, either from the start or because the host's window has gone. Clearing the
// pointer keeps Unmap() from destroying the object again.
void Surface::OnImportDestroyed(void* data, zxdg_imported_v2* imported) {
  auto* self = static_cast<Surface*>(data);
  Say("the host's window handle does not import (stale, or another compositor's): the dialogs "
      "open on their own");
  zxdg_imported_v2_destroy(imported);
  self->imported_ = nullptr;
}

// ---- The seat: pointer, keyboard, text input, data device ----------------------

struct WaylandPresenter::Offer {
  // The proxy's user data points back at this struct, which is how Selection() and DragEnter()
  // find it.
  wl_data_offer* offer = nullptr;
  bool hasText = false;
  // The type to ask for when pasting, picked by OfferMime() from those announced; it has a meaning
  // only with hasText.
  std::string mime;
  ~Offer() {
    if (offer) wl_data_offer_destroy(offer);
  }
};

struct WaylandPresenter::PendingPaste {
  // The read end of the pipe, closed with the struct. FinishPaste() takes it out of the epoll set
  // before that.
  int fd = -1;
  std::string text;
  Clipboard::Done done;
  Milliseconds deadline{0};
  ~PendingPaste() {
    if (fd >= 0) close(fd);
  }
};

struct WaylandPresenter::Popup {
  WindowHandle owner = 0;
  // The window whose popup content is painted, while owner is the top-level window the popup hangs
  // on.
  WindowHandle source = 0;
  Rect area;  // in the owner's client coordinates
  wl_surface* surface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_popup* popup = nullptr;
  wp_viewport* viewport = nullptr;
  wl_callback* frameCallback = nullptr;
  bool configured = false;
  Frames frames;
  ~Popup() {
    // The same order as in Surface::Unmap(): callback and role objects first, wl_surface last.
    if (frameCallback) wl_callback_destroy(frameCallback);
    if (popup) xdg_popup_destroy(popup);
    if (xdgSurface) xdg_surface_destroy(xdgSurface);
    if (viewport) wp_viewport_destroy(viewport);
    frames.DropBuffers();
    if (surface) wl_surface_destroy(surface);
  }
};

struct WaylandPresenter::Seat {
  wl_pointer* pointer = nullptr;
  wl_keyboard* keyboard = nullptr;
  wl_data_device* dataDevice = nullptr;
  zwp_text_input_v3* textInput = nullptr;
  wl_surface* cursorSurface = nullptr;
  wl_buffer* cursorBuffer = nullptr;  // the theme's arrow, read by ourselves
  // Without it: libwayland-cursor's (its built-in arrow when there is no theme).
  struct wl_cursor_theme* cursorTheme = nullptr;
  // Belongs to cursorTheme and goes with it, which is why the presenter's destructor destroys only
  // cursorBuffer.
  wl_buffer* cursorThemeBuffer = nullptr;
  Point cursorHot;                  // in the surface's units
  Size cursorExtent;                // in buffer pixels
  wl_surface* pointerOn = nullptr;  // the surface under the pointer
  // The top-level window that gets the pointer's events: over a popup, that is its owner. 0 when
  // the surface under the pointer is none of ours.
  WindowHandle pointerWindow = 0;
  Point pointerOffset;  // of the popup under the pointer in its owner
  Point pointerAt;      // in the window's client pixels
  wl_surface* keyboardOn = nullptr;
  wl_surface* textInputOn = nullptr;
  bool textInputEnabled = false;
  std::string committed;  // text the input method committed, given at done
  double axis = 0;        // scroll in progress (wheel notches are 10 units)
  // Whole wheel steps since the last frame event; when there are any, they win over axis.
  int axisDiscrete = 0;
};

namespace {

WaylandPresenter* self(void* data) {
  return static_cast<WaylandPresenter*>(data);
}

}  // namespace

// ---- Opening and the connection ---------------------------------------------------

std::unique_ptr<WaylandPresenter> WaylandPresenter::Open() {
  // Comes first, since the Wayland calls below need the client library. When Connect() fails
  // midway, the destructor of p cleans up, so it has to cope with a presenter that is only half
  // open.
  if (!LoadClientLibrary()) {
    Say((std::string(kWaylandClientSoname) + " cannot be opened").c_str());
    return nullptr;
  }
  std::unique_ptr<WaylandPresenter> p(new WaylandPresenter());
  if (!p->Connect()) return nullptr;
  return p;
}

// ---- The listeners ----------------------------------------------------------------

struct WaylandPresenter::Handlers {
  // Called once for each global, in an order the compositor chooses, so no branch may rely on
  // another global being bound already. Interfaces without a branch are passed over.
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
    WaylandPresenter& p = *self(data);
    const std::string_view i = interface;
    // Binding above the offered version is a protocol error, and binding above the version the
    // listeners cover could bring events without a handler. With a most of 5, an offered 7 is
    // bound as 5 and an offered 4 as 4.
    auto bind = [&](const wl_interface* iface, uint32_t most) {
      return wl_registry_bind(registry, name, iface, std::min(version, most));
    };
    if (i == wl_compositor_interface.name) {
      // wl_surface_damage_buffer() needs version 4. With an older compositor object the pointer
      // stays null, and Connect() gives up.
      if (version >= 4)
        p.compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (i == wl_shm_interface.name) {
      p.shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (i == xdg_wm_base_interface.name) {
      // Version 2 keeps away later events, such as xdg_toplevel.configure_bounds, for which the
      // listeners have no entry.
      p.wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
      static const xdg_wm_base_listener listener = {.ping = Ping};
      xdg_wm_base_add_listener(p.wmBase_, &listener, &p);
    } else if (i == zxdg_decoration_manager_v1_interface.name) {
      p.decorations_ =
          static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (i == zxdg_importer_v2_interface.name) {
      p.importer_ = static_cast<zxdg_importer_v2*>(bind(&zxdg_importer_v2_interface, 1));
    } else if (i == zwp_text_input_manager_v3_interface.name) {
      p.textInputManager_ =
          static_cast<zwp_text_input_manager_v3*>(bind(&zwp_text_input_manager_v3_interface, 1));
    } else if (i == wl_data_device_manager_interface.name) {
      // An older manager is left unbound. There is then no source and no selection, and a paste is
      // answered with nothing.
      if (version >= 3)
        p.dataDeviceManager_ =
            static_cast<wl_data_device_manager*>(bind(&wl_data_device_manager_interface, 3));
    } else if (i == zxdg_output_manager_v1_interface.name) {
      if (version >= 2)
        p.xdgOutputs_ =
            static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
    } else if (i == xdg_activation_v1_interface.name) {
      p.activation_ = static_cast<xdg_activation_v1*>(bind(&xdg_activation_v1_interface, 1));
    } else if (i == wp_viewporter_interface.name) {
      p.viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (i == wl_seat_interface.name) {
      // Only the first seat is used. Version 4 brought the keyboard's repeat_info event, and up to
      // version 5 the pointer listener has an entry for each event.
      if (p.seatProxy_ == nullptr && version >= 4) {
        p.seatProxy_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        static const wl_seat_listener listener = {.capabilities = SeatCapabilities,
                                                  .name = SeatName};
        wl_seat_add_listener(p.seatProxy_, &listener, &p);
      }
    } else if (i == wl_output_interface.name) {
      // Version 2 brought the scale event, which is the fallback where there is no xdg-output.
      if (version >= 2) {
        auto* output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
        static const wl_output_listener listener = {.geometry = OutputGeometry,
                                                    .mode = OutputMode,
                                                    .done = OutputDone,
                                                    .scale = OutputScale};
        wl_output_add_listener(output, &listener, &p);
        p.outputs_.push_back(output);
      }
    }
  }
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}
  // A compositor takes a client that does not answer its pings for hung.
  static void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
  static void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                             const char*, const char*, int32_t) {}
  static void OutputMode(void* data, wl_output* output, uint32_t flags, int32_t width,
                         int32_t height, int32_t) {
    // An output may also announce modes it is not using; only the current one tells how many
    // pixels it shows.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    auto& o = self(data)->outputScales_[output];
    o.modeWidth = width;
    o.modeHeight = height;
  }
  static void OutputDone(void*, wl_output*) {}
  static void OutputScale(void* data, wl_output* output, int32_t factor) {
    self(data)->outputScales_[output].scale = std::max(1, factor);
  }
  static void XdgOutputPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
  static void XdgOutputSize(void* data, zxdg_output_v1* xdgOutput, int32_t width, int32_t height) {
    WaylandPresenter& p = *self(data);
    // The event names only the xdg-output object, so the output it belongs to is found by
    // searching for that.
    for (auto& [output, o] : p.outputScales_) {
      if (o.xdgOutput != xdgOutput) continue;
      o.logicalWidth = width;
      o.logicalHeight = height;
    }
  }
  static void XdgOutputDone(void*, zxdg_output_v1*) {}
  static void XdgOutputName(void*, zxdg_output_v1*, const char*) {}
  static void XdgOutputDescription(void*, zxdg_output_v1*, const char*) {}

  static void SeatName(void*, wl_seat*, const char*) {}
  // Sent at the start and again whenever a device kind comes or goes. Each branch therefore acts
  // only on a change and leaves a device already set up alone.
  static void SeatCapabilities(void* data, wl_seat* seatProxy, uint32_t caps) {
    WaylandPresenter& p = *self(data);
    Seat& seat = *p.seat_;
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && seat.pointer == nullptr) {
      seat.pointer = wl_seat_get_pointer(seatProxy);
      static const wl_pointer_listener listener = {.enter = PointerEnter,
                                                   .leave = PointerLeave,
                                                   .motion = PointerMotion,
                                                   .button = PointerButton,
                                                   .axis = PointerAxis,
                                                   .frame = PointerFrame,
                                                   .axis_source = PointerAxisSource,
                                                   .axis_stop = PointerAxisStop,
                                                   .axis_discrete = PointerAxisDiscrete};
      wl_pointer_add_listener(seat.pointer, &listener, &p);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && seat.pointer != nullptr) {
      wl_pointer_release(seat.pointer);
      seat.pointer = nullptr;
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && seat.keyboard == nullptr) {
      seat.keyboard = wl_seat_get_keyboard(seatProxy);
      static const wl_keyboard_listener listener = {.keymap = Keymap,
                                                    .enter = KeyboardEnter,
                                                    .leave = KeyboardLeave,
                                                    .key = KeyEvent,
                                                    .modifiers = KeyModifiers,
                                                    .repeat_info = RepeatInfo};
      wl_keyboard_add_listener(seat.keyboard, &listener, &p);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && seat.keyboard != nullptr) {
      wl_keyboard_release(seat.keyboard);
      seat.keyboard = nullptr;
      // Without a keyboard no release will arrive for a key still held, so its repeat has to end
      // here.
      p.StopRepeat();
    }
  }

  // Pointer.
  static void PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface,
                           wl_fixed_t x, wl_fixed_t y) {
    WaylandPresenter& p = *self(data);
    Seat& seat = *p.seat_;
    seat.pointerOn = surface;
    Point offset;
    // Over a popup, s is the owner's Surface and offset the popup's origin in it, so the positions
    // that follow are in the owner's coordinates.
    Surface* s = p.SurfaceOf(surface, &offset);
    seat.pointerWindow = s != nullptr ? s->Handle() : 0;
    seat.pointerOffset = offset;
    seat.pointerAt = p.ToPixels(x, y, offset);
    // The cursor's image is undefined after each entry until the client sets it, and the request
    // has to carry the serial of this very event.
    p.SetCursor(serial);
    p.QueueMove();
  }
  static void PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
    WaylandPresenter& p = *self(data);
    Seat& seat = *p.seat_;
    // A leave for a surface no longer tracked, such as a popup just closed, must not clear the one
    // entered since.
    if (seat.pointerOn != surface) return;
    const WindowHandle left = seat.pointerWindow;
    seat.pointerOn = nullptr;
    seat.pointerWindow = 0;
    // Leaving a popup for its owner is no leave of the window.
    if (left == 0 || (p.popup_ && p.popup_->surface == surface)) return;
    InputEvent input;
    input.kind = InputKind::MouseLeave;
    input.window = left;
    QueueInput(input);
  }
  static void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    WaylandPresenter& p = *self(data);
    p.seat_->pointerAt = p.ToPixels(x, y, p.seat_->pointerOffset);
    p.QueueMove();
  }
  static void PointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t time,
                            uint32_t button, uint32_t state) {
    WaylandPresenter& p = *self(data);
    Seat& seat = *p.seat_;
    const WindowHandle handle = seat.pointerWindow;
    if (handle == 0) return;
    const bool press = state == WL_POINTER_BUTTON_STATE_PRESSED;
    // A press's serial shows the compositor that the user did something: a popup's grab and a new
    // clipboard selection are sent with it.
    if (press) p.lastSerial_ = serial;
    MouseButton which;
    // The codes are those of the kernel's input layer. Buttons other than these three are dropped.
    switch (button) {
      case BTN_LEFT:
        which = MouseButton::Left;
        break;
      case BTN_MIDDLE:
        which = MouseButton::Middle;
        break;
      case BTN_RIGHT:
        which = MouseButton::Right;
        break;
      default:
        return;
    }
    // The window is disabled or gone. A press asks for the running modal dialog to come forward
    // instead, and a release is simply dropped.
    if (!p.AcceptsInput(handle)) {
      if (press) p.ActivateModalDialog(handle, serial);
      return;
    }
    InputEvent input;
    input.kind = press ? InputKind::MouseDown : InputKind::MouseUp;
    input.window = handle;
    input.position = seat.pointerAt;
    input.button = which;
    input.modifiers = p.keyboard_.HeldModifiers();
    if (press)
      input.clickCount = p.clicks_.Press(handle, static_cast<int>(button), time, input.position);
    QueueInput(input);
  }
  static void PointerAxis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
    if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL)
      self(data)->seat_->axis += wl_fixed_to_double(value);
  }
  static void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
  static void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
  static void PointerAxisDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t discrete) {
    if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) self(data)->seat_->axisDiscrete += discrete;
  }
  static void PointerFrame(void* data, wl_pointer*) {
    WaylandPresenter& p = *self(data);
    Seat& seat = *p.seat_;
    // A wheel's notch is one discrete step, or 10 units of a smooth scroll.
    int notches = seat.axisDiscrete;
    // Small scrolls add up over several frames: 6 units give 0 notches and stay in axis, 6 more
    // make 12, which gives one notch, and the sum starts again at 0.
    if (notches == 0 && seat.axis != 0) notches = static_cast<int>(seat.axis / 10);
    // Both sums are used up before the window is checked, so turning the wheel over a blocked
    // window is not saved for later.
    if (notches != 0 || seat.axisDiscrete != 0) seat.axis = 0;
    seat.axisDiscrete = 0;
    if (notches == 0 || seat.pointerWindow == 0 || !p.AcceptsInput(seat.pointerWindow)) return;
    InputEvent wheel;
    wheel.kind = InputKind::Wheel;
    wheel.window = seat.pointerWindow;
    wheel.position = seat.pointerAt;
    wheel.wheel = -notches;  // the compositor counts downwards, the UI layer upwards
    wheel.modifiers = p.keyboard_.HeldModifiers();
    QueueInput(wheel);
  }

  // Keyboard.
  static void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    WaylandPresenter& p = *self(data);
    // A size beyond the file's end would fault when read: only what the file holds is mapped.
    struct stat file {};
    if (fstat(fd, &file) == 0 && file.st_size >= 0 && static_cast<uint64_t>(file.st_size) < size)
      size = static_cast<uint32_t>(file.st_size);
    void* map = MAP_FAILED;
    // mmap() refuses a length of 0, and a keymap of 64 MiB or more is not read at all.
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0 && size < (64u << 20))
      map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The descriptor came with the event and is ours to close whatever the format; a mapping
    // already made does not need it.
    close(fd);
    if (map != MAP_FAILED) {
      // The view ends with the munmap() below, so SetKeymap() must not hold on to it.
      p.keyboard_.SetKeymap({static_cast<const char*>(map), size});
      munmap(map, size);
    } else if (!p.reportedKeymap_) {
      p.reportedKeymap_ = true;
      Say(format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
              ? "the compositor's keyboard map cannot be read"
              : "the compositor's keyboard map is not in the text format");
    }
  }
  static void KeyboardEnter(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface,
                            wl_array*) {
    WaylandPresenter& p = *self(data);
    p.seat_->keyboardOn = surface;
    p.lastSerial_ = serial;
    // A popup that has the keyboard through its grab counts as its owner here.
    Surface* s = p.SurfaceOf(surface);
    if (s == nullptr) return;
    Window* w = FromHandle(s->Handle());
    // The window that is active already needs no event, and one behind a modal dialog must not
    // become active.
    if (w == nullptr || w == ActiveWindow() || !p.AcceptsInput(s->Handle())) return;
    InputEvent input;
    input.kind = InputKind::Activate;
    input.window = s->Handle();
    QueueInput(input);
  }
  static void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
    WaylandPresenter& p = *self(data);
    if (p.seat_->keyboardOn == surface) p.seat_->keyboardOn = nullptr;
    // The release of a key still held goes to whichever window has the focus next, so the repeat
    // would otherwise run on.
    p.StopRepeat();
    p.keyboard_.ResetCompose();
  }
  static void KeyEvent(void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key,
                       uint32_t state) {
    WaylandPresenter& p = *self(data);
    const bool press = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    if (press) p.lastSerial_ = serial;
    p.DeliverKey(key, press, false);
    // The key pressed last is the one that repeats: with A held, pressing B moves the repeat to B,
    // and letting go of A then changes nothing. Pressing a key that does not repeat leaves a
    // running repeat as it is.
    if (press && p.keyboard_.Repeats(key)) {
      p.ArmRepeat(key);
    } else if (!press && key == p.repeatKey_) {
      p.StopRepeat();
    }
  }
  static void KeyModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                           uint32_t locked, uint32_t group) {
    self(data)->keyboard_.SetModifiers(depressed, latched, locked, group);
  }
  static void RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    WaylandPresenter& p = *self(data);
    // A rate of 0 turns repeating off, and negative values are treated the same way.
    p.repeatRate_ = std::max(0, rate);
    p.repeatDelay_ = std::max(0, delay);
  }

  // Text input (input methods).
  static void TextEnter(void* data, zwp_text_input_v3*, wl_surface* surface) {
    WaylandPresenter& p = *self(data);
    p.seat_->textInputOn = surface;
    // Entering a surface starts from the disabled state, so UpdateTextInput() sees a difference
    // when the focused control wants text.
    p.seat_->textInputEnabled = false;
    p.UpdateTextInput();
  }
  static void TextLeave(void* data, zwp_text_input_v3* input, wl_surface*) {
    WaylandPresenter& p = *self(data);
    p.seat_->textInputOn = nullptr;
    if (p.seat_->textInputEnabled) {
      zwp_text_input_v3_disable(input);
      zwp_text_input_v3_commit(input);
      p.seat_->textInputEnabled = false;
    }
  }
  static void TextPreedit(void*, zwp_text_input_v3*, const char*, int32_t, int32_t) {}
  static void TextCommit(void* data, zwp_text_input_v3*, const char* text) {
    // Only collected here: the protocol applies the parts of one edit together when done arrives.
    if (text != nullptr) self(data)->seat_->committed += text;
  }
  static void TextDelete(void*, zwp_text_input_v3*, uint32_t, uint32_t) {}
  static void TextDone(void* data, zwp_text_input_v3*, uint32_t) {
    WaylandPresenter& p = *self(data);
    Seat& seat = *p.seat_;
    // Taken out before the checks, so text that finds no window does not turn up in the next edit.
    const std::string text = std::exchange(seat.committed, std::string());
    Surface* s = p.SurfaceOf(seat.textInputOn);
    if (text.empty() || s == nullptr || !p.AcceptsInput(s->Handle())) return;
    std::u32string chars;
    Utf8Decoder decoder(text);
    for (char32_t c = 0; decoder.Next(c);) chars.push_back(c);
    // Composed text travels as a key press without a key, carrying only the characters.
    QueueKeyInput(s->Handle(), true, KeyTranslation{}, chars);
  }

  // Clipboard.
  static void DataOffer(void* data, wl_data_device*, wl_data_offer* offer) {
    WaylandPresenter& p = *self(data);
    auto o = std::make_unique<Offer>();
    o->offer = offer;
    static const wl_data_offer_listener listener = {
        .offer = OfferMime, .source_actions = OfferActions, .action = OfferAction};
    wl_data_offer_add_listener(offer, &listener, o.get());
    // Kept until the compositor says what it is for (or goes away).
    p.offers_.push_back(std::move(o));
  }
  static void OfferMime(void* data, wl_data_offer*, const char* mime) {
    auto* o = static_cast<Offer*>(data);
    const std::string_view m = mime;
    // The type that names its encoding wins whenever it comes; of the other two, the first stays.
    // Announced in the order text/plain, UTF8_STRING, then the full type, mime goes from
    // text/plain straight to the full type.
    if (m == kTextMime || (!o->hasText && (m == "UTF8_STRING" || m == "text/plain"))) {
      o->hasText = true;
      o->mime = mime;
    }
  }
  static void OfferActions(void*, wl_data_offer*, uint32_t) {}
  static void OfferAction(void*, wl_data_offer*, uint32_t) {}
  static void DragEnter(void* data, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                        wl_data_offer* offer) {
    // Nothing is dropped on the dialogs.
    if (offer != nullptr)
      self(data)->DropOffer(static_cast<Offer*>(wl_data_offer_get_user_data(offer)));
  }
  static void DragLeave(void*, wl_data_device*) {}
  static void DragMotion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {}
  static void Drop(void*, wl_data_device*) {}
  static void Selection(void* data, wl_data_device*, wl_data_offer* offer) {
    WaylandPresenter& p = *self(data);
    // The new selection's offer came just before; every other one is stale.
    p.selection_ =
        offer != nullptr ? static_cast<Offer*>(wl_data_offer_get_user_data(offer)) : nullptr;
    // Frees the offers that are not the selection. selection_ has to be set before this, since the
    // test reads it, and it must not point at an offer that is gone from the list.
    std::erase_if(p.offers_,
                  [&](const std::unique_ptr<Offer>& o) { return o.get() != p.selection_; });
  }
  static void SourceTarget(void*, wl_data_source*, const char*) {}
  static void SourceSend(void* data, wl_data_source*, const char*, int32_t fd) {
    WaylandPresenter& p = *self(data);
    // A short text; a reader that takes nothing for a second is given up.
    const std::string& text = p.offered_;
    // With a blocking descriptor, a reader that stops reading would hold up the whole event loop
    // inside write().
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::size_t done = 0;
    while (done < text.size()) {
      // A pipe may take only part of the text, and done marks how far it got: of 5000 bytes with
      // 4096 taken, 904 are left for the next turn.
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      pollfd out{fd, POLLOUT, 0};
      if (n < 0 && errno == EAGAIN && poll(&out, 1, 1000) > 0) continue;
      break;
    }
    // Closing the descriptor is what tells the reader that the text is complete.
    close(fd);
  }
  static void SourceCancelled(void* data, wl_data_source* source) {
    WaylandPresenter& p = *self(data);
    wl_data_source_destroy(source);
    // The text is cleared only along with the current source, so an event for an earlier one does
    // not take newer text away.
    if (p.source_ == source) {
      p.source_ = nullptr;
      p.offered_.clear();
    }
  }
  static void SourceDropPerformed(void*, wl_data_source*) {}
  static void SourceFinished(void*, wl_data_source*) {}
  static void SourceAction(void*, wl_data_source*, uint32_t) {}

  // Popups.
  static void PopupSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    WaylandPresenter& p = *self(data);
    xdg_surface_ack_configure(surface, serial);
    // Only the first configure event starts the showing; the popup's size was settled when it was
    // made.
    if (p.popup_ && p.popup_->xdgSurface == surface && !p.popup_->configured) {
      p.popup_->configured = true;
      p.PresentPopup();
    }
  }
  static void PopupConfigure(void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {}
  static void PopupDone(void* data, xdg_popup* popup) {
    WaylandPresenter& p = *self(data);
    if (!p.popup_ || p.popup_->popup != popup) return;
    // A click outside every window of ours: the control closes its popup.
    InputEvent input;
    // Only asks for the closing. popup_ stays until OnPopupChanged() or UpdatePopup() finds no
    // open popup any more.
    input.kind = InputKind::DismissPopup;
    input.window = p.popup_->owner;
    QueueInput(input);
  }
  // Activation.
  static void ActivationDone(void* data, xdg_activation_token_v1* token, const char* text) {
    WaylandPresenter& p = *self(data);
    xdg_activation_token_v1_destroy(token);
    p.activationToken_ = nullptr;
    // The exchange leaves 0 behind for the next request. The target was kept as a handle because
    // its window may have gone while the compositor was making the token.
    Surface* target = p.SurfaceOf(std::exchange(p.activationTarget_, 0));
    if (target != nullptr && target->IsMapped() && text != nullptr)
      xdg_activation_v1_activate(p.activation_, text, target->WlSurface());
  }

  static void PopupFrameDone(void* data, wl_callback* callback, uint32_t) {
    WaylandPresenter& p = *self(data);
    wl_callback_destroy(callback);
    if (!p.popup_ || p.popup_->frameCallback != callback) return;
    // Cleared so that ~Popup() does not destroy the callback a second time.
    p.popup_->frameCallback = nullptr;
    p.popup_->frames.waiting = false;
    p.PresentPopup();
  }
};

// Two roundtrips are needed: the first brings the globals, the second the events of the objects
// bound during the first. Three globals are required, and a missing optional one only turns its
// feature off. On false, the cleaning up is left to the destructor.
bool WaylandPresenter::Connect() {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) return false;
  // Has to exist before the first roundtrip, since SeatCapabilities() and the other seat handlers
  // write into it.
  seat_ = std::make_unique<Seat>();
  keyboard_.onError = [this](const std::string& why) {
    if (reportedKeymap_) return;
    reportedKeymap_ = true;
    Say(why.c_str());
  };
  registry_ = wl_display_get_registry(display_);
  static const wl_registry_listener listener = {.global = Handlers::Global,
                                                .global_remove = Handlers::GlobalRemove};
  wl_registry_add_listener(registry_, &listener, this);
  // The globals, then what they tell at once (the outputs' scale, the seat's
  // devices, the keyboard map).
  if (wl_display_roundtrip(display_) < 0) return false;
  if (xdgOutputs_ != nullptr) {
    static const zxdg_output_v1_listener listener = {
        .logical_position = Handlers::XdgOutputPosition,
        .logical_size = Handlers::XdgOutputSize,
        .done = Handlers::XdgOutputDone,
        .name = Handlers::XdgOutputName,
        .description = Handlers::XdgOutputDescription};
    // Waits until after the first roundtrip because the outputs and the manager may be announced
    // in either order.
    for (wl_output* output : outputs_) {
      auto& o = outputScales_[output];
      o.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output);
      zxdg_output_v1_add_listener(o.xdgOutput, &listener, this);
    }
  }
  if (wl_display_roundtrip(display_) < 0) return false;
  if (compositor_ == nullptr || shm_ == nullptr || wmBase_ == nullptr) {
    Say("the Wayland compositor offers no wl_compositor 4, wl_shm or xdg_wm_base");
    return false;
  }
  // The outputs' scale: xdg-output's logical size against the mode tells a
  // fractional one, wl_output.scale (rounded up by such compositors) the rest.
  for (const auto& [output, o] : outputScales_) {
    // The longer sides are compared, so a rotated output gives the same answer: a mode of 2560 by
    // 1440 with a logical size of 1152 by 2048 makes 2560 / 2048 = 1.25.
    double factor = o.scale;
    if (o.logicalWidth > 0 && o.modeWidth > 0)
      factor = static_cast<double>(std::max(o.modeWidth, o.modeHeight)) /
               std::max(o.logicalWidth, o.logicalHeight);
    // One scale serves all windows. The largest one wins, so on a coarser output a window is
    // shrunk rather than enlarged on a finer one.
    scale_ = std::max(scale_, factor);
  }
  scale_ = std::clamp(scale_, 1.0, 4.0);
  // Logical sizes are whole numbers, so a scale of 2 can come out slightly off: 2561 / 1280 is
  // about 2.0008. Snapped to 2, it lets ApplyScale() use a plain buffer scale.
  if (std::abs(scale_ - std::round(scale_)) < 0.01) scale_ = std::round(scale_);
  // Without a scale of its own, the dialogs follow the outputs'.
  SetDesktopDpi(96.0 * scale_);
  if (decorations_ == nullptr) {
    libdecor_ = LoadLibdecor();
    if (libdecor_ != nullptr) {
      static libdecor_interface decorInterface = {
          .error = [](struct libdecor*, enum libdecor_error, const char* message) {
            std::fprintf(stderr, "camsetui: libdecor: %s\n", message != nullptr ? message : "");
          }};
      libdecorContext_ = libdecor_->create(display_, &decorInterface);
    }
  }
  if (dataDeviceManager_ != nullptr && seatProxy_ != nullptr) {
    seat_->dataDevice = wl_data_device_manager_get_data_device(dataDeviceManager_, seatProxy_);
    static const wl_data_device_listener deviceListener = {.data_offer = Handlers::DataOffer,
                                                           .enter = Handlers::DragEnter,
                                                           .leave = Handlers::DragLeave,
                                                           .motion = Handlers::DragMotion,
                                                           .drop = Handlers::Drop,
                                                           .selection = Handlers::Selection};
    wl_data_device_add_listener(seat_->dataDevice, &deviceListener, this);
  }
  if (textInputManager_ != nullptr && seatProxy_ != nullptr) {
    seat_->textInput = zwp_text_input_manager_v3_get_text_input(textInputManager_, seatProxy_);
    static const zwp_text_input_v3_listener textListener = {
        .enter = Handlers::TextEnter,
        .leave = Handlers::TextLeave,
        .preedit_string = Handlers::TextPreedit,
        .commit_string = Handlers::TextCommit,
        .delete_surrounding_text = Handlers::TextDelete,
        .done = Handlers::TextDone};
    zwp_text_input_v3_add_listener(seat_->textInput, &textListener, this);
  }
  // One epoll descriptor stands for the socket, both timers and later a paste's pipe, so the event
  // loop has a single one to watch.
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  repeatTimer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  idleBufferTimer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (epoll_ < 0 || repeatTimer_ < 0 || idleBufferTimer_ < 0) return false;
  for (int fd : {wl_display_get_fd(display_), repeatTimer_, idleBufferTimer_}) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
  }
  Flush();
  return true;
}

WaylandPresenter::~WaylandPresenter() {
  if (lostReported_) EventLoop::ClearEndAll();
  // xdg-shell wants a popup destroyed before its parent, so it goes before the windows.
  popup_.reset();
  surfaces_.clear();
  paste_.reset();
  if (display_ != nullptr) {
    // A bare pointer into offers_, so it is cleared before the offers are freed.
    selection_ = nullptr;
    offers_.clear();
    if (source_) wl_data_source_destroy(source_);
    if (seat_) {
      if (seat_->textInput) zwp_text_input_v3_destroy(seat_->textInput);
      if (seat_->dataDevice) wl_data_device_release(seat_->dataDevice);
      if (seat_->cursorSurface) wl_surface_destroy(seat_->cursorSurface);
      if (seat_->cursorBuffer) wl_buffer_destroy(seat_->cursorBuffer);
      // A theme exists only if the library was loaded, and the loader returns the same pointer
      // again, so it is not null here.
      if (seat_->cursorTheme) LoadCursorLibrary()->themeDestroy(seat_->cursorTheme);
      if (seat_->pointer) wl_pointer_release(seat_->pointer);
      if (seat_->keyboard) wl_keyboard_release(seat_->keyboard);
    }
    // Follows surfaces_.clear() above, because the libdecor frames freed there belong to this
    // context.
    if (libdecorContext_) libdecor_->unref(libdecorContext_);
    for (auto& [output, o] : outputScales_) {
      if (o.xdgOutput) zxdg_output_v1_destroy(o.xdgOutput);
    }
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    for (wl_output* o : outputs_) wl_output_destroy(o);
    if (seatProxy_) wl_seat_destroy(seatProxy_);
    if (activationToken_) xdg_activation_token_v1_destroy(activationToken_);
    if (activation_) xdg_activation_v1_destroy(activation_);
    if (viewporter_) wp_viewporter_destroy(viewporter_);
    if (dataDeviceManager_) wl_data_device_manager_destroy(dataDeviceManager_);
    if (textInputManager_) zwp_text_input_manager_v3_destroy(textInputManager_);
    if (importer_) zxdg_importer_v2_destroy(importer_);
    if (decorations_) zxdg_decoration_manager_v1_destroy(decorations_);
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    // Sends the destroy requests still in the buffer; on a lost connection they have nowhere to
    // go.
    if (!lost_) wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
  if (repeatTimer_ >= 0) close(repeatTimer_);
  if (idleBufferTimer_ >= 0) close(idleBufferTimer_);
  if (epoll_ >= 0) close(epoll_);
  SetDesktopDpi(0);
}

// EAGAIN only means that the socket is full, and the rest goes out with a later flush. Other
// errors can lead to OnLost(), which destroys the windows' surfaces and the popup, so hold no
// Surface pointer across this call.
void WaylandPresenter::Flush() {
  if (lost_) return;
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) CheckConnection();
}

// Asks libwayland for an error it has recorded. A failed flush without one is let pass.
void WaylandPresenter::CheckConnection() {
  if (!lost_ && wl_display_get_error(display_) != 0) OnLost();
}

void WaylandPresenter::OnLost() {
  if (lostReported_) return;
  // Set before anything is torn down, so that calls coming back in meanwhile leave the connection
  // alone.
  lost_ = true;
  lostReported_ = true;
  if (!lostExplained_) {
    lostExplained_ = true;
    Say("the connection to the Wayland compositor is lost: the dialogs end");
  }
  StopRepeat();
  // The objects went with the connection; their proxies are freed locally.
  popup_.reset();
  surfaces_.clear();
  paste_.reset();
  FinishPaste(std::nullopt);
  selection_ = nullptr;
  offers_.clear();
  ReportDisplayLost();
}

int WaylandPresenter::InputDescriptor() const {
  // The socket of a dead connection stays readable and would wake the loop again and again, so
  // there is no descriptor to watch after a loss.
  return lost_ ? -1 : epoll_;
}

bool WaylandPresenter::ReadAndDispatch() {
  if (lost_) return false;
  // Events already read are dispatched first; the socket is read without waiting.
  while (wl_display_prepare_read(display_) != 0) {
    // wl_display_prepare_read() refuses while events are queued, so the queue is emptied until it
    // agrees.
    if (wl_display_dispatch_pending(display_) < 0) {
      OnLost();
      return false;
    }
  }
  pollfd in{wl_display_get_fd(display_), POLLIN, 0};
  // The timeout of 0 only asks whether data is there. After a successful prepare, either the read
  // or the cancel has to follow, or another reader of the connection would wait for this one.
  if (poll(&in, 1, 0) > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR))) {
    if (wl_display_read_events(display_) < 0) {
      OnLost();
      return false;
    }
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) {
    OnLost();
    return false;
  }
  CheckConnection();
  return !lost_;
}

void WaylandPresenter::Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) {
  // Our descriptor is added after the loop's own, so the indexes still match when the results are
  // copied back at the end.
  std::vector<pollfd> fds(loopFds.begin(), loopFds.end());
  if (!lost_) {
    // Events read but not dispatched would not wake the poll.
    if (wl_display_prepare_read(display_) != 0) return;
    // The prepare only served to learn whether events are queued. No read is done here, so the
    // announcement is withdrawn.
    wl_display_cancel_read(display_);
    // Requests left in the buffer would keep the compositor from answering while the poll waits
    // for that answer.
    Flush();
    if (lost_) return;
    fds.push_back({epoll_, POLLIN, 0});
  }
  // -1 waits without limit. A given timeout is held between 0 and one day, 86,400,000 ms, which
  // fits an int.
  int ms = -1;
  if (timeout)
    ms = static_cast<int>(std::clamp<long long>(timeout->count(), 0, 24LL * 3600 * 1000));
  // A paste has to end on time even if nothing else happens: with 5000 ms allowed and 1200 ms left
  // for the paste, the poll lasts 1200 ms. A deadline already past gives 0.
  if (paste_) {
    const Milliseconds left = paste_->deadline - SteadyNow();
    ms = ms < 0 ? static_cast<int>(std::max<int64_t>(0, left.count()))
                : std::min(ms, static_cast<int>(std::max<int64_t>(0, left.count())));
  }
  while (poll(fds.data(), fds.size(), ms) < 0 && errno == EINTR) {
  }
  for (std::size_t i = 0; i < loopFds.size(); ++i) loopFds[i].revents = fds[i].revents;
}

void WaylandPresenter::PumpInput() {
  if (lost_) return;
  ReadAndDispatch();
  // Dispatching can have ended in OnLost(), which has then cleaned up already.
  if (lost_) return;
  uint64_t ticks = 0;
  // The timers do not block, so reading one that has not expired just fails. The count itself is
  // not used: three periods passing during a slow paint make one repeat, not three.
  if (read(repeatTimer_, &ticks, sizeof ticks) == sizeof ticks && ticks > 0) OnRepeatTimer();
  if (read(idleBufferTimer_, &ticks, sizeof ticks) == sizeof ticks && ticks > 0) {
    for (auto& [handle, s] : surfaces_) s->DropIdleBuffers();
    if (popup_) popup_->frames.DropIdleBuffers();
  }
  if (paste_) {
    // This may finish the paste and empty paste_, so it is tested again before the deadline is
    // read.
    if (paste_->fd >= 0) OnPasteReadable(paste_->fd);
    if (paste_ && SteadyNow() >= paste_->deadline) FinishPaste(std::nullopt);
  }
  Flush();
}

// ---- Windows ------------------------------------------------------------------------

Surface* WaylandPresenter::SurfaceOf(WindowHandle handle) {
  auto it = surfaces_.find(handle);
  return it == surfaces_.end() ? nullptr : it->second.get();
}

// A popup has no Surface of its own: the answer is its owner, with the popup's origin as the
// offset. Null for surfaces that are not in the table, such as those libdecor makes for its title
// bar.
Surface* WaylandPresenter::SurfaceOf(wl_surface* surface, Point* offset) {
  if (surface == nullptr) return nullptr;
  if (popup_ && popup_->surface == surface) {
    if (offset != nullptr) *offset = popup_->area.Origin();
    return SurfaceOf(popup_->owner);
  }
  if (offset != nullptr) *offset = {};
  for (auto& [handle, s] : surfaces_) {
    if (s->WlSurface() == surface) return s.get();
  }
  return nullptr;
}

Point WaylandPresenter::ToPixels(wl_fixed_t x, wl_fixed_t y, Point offset) const {
  // Drops the fraction, then shifts into the owner's pixels: 100.5 units at a scale of 1.5 are
  // 150.75, so pixel 150, and a popup at x 20 makes that 170.
  return {static_cast<int>(wl_fixed_to_double(x) * scale_) + offset.x,
          static_cast<int>(wl_fixed_to_double(y) * scale_) + offset.y};
}

void WaylandPresenter::ApplyScale(wl_surface* surface, wp_viewport*& viewport, Size pixels) {
  // One buffer pixel to one output pixel: a whole scale that divides the
  // size is the buffer's; anything else is shown through a viewport.
  const int whole = static_cast<int>(scale_);
  // A compositor may refuse a buffer whose size its scale does not divide. At a scale of 2, 800 by
  // 600 passes; 801 by 600 does not and is shown through a viewport of 401 by 300 units.
  if (scale_ == whole && pixels.width % whole == 0 && pixels.height % whole == 0) {
    wl_surface_set_buffer_scale(surface, whole);
    // -1 by -1 takes the viewport's size away again; left in place, it would hold the surface at
    // its earlier size.
    if (viewport != nullptr) wp_viewport_set_destination(viewport, -1, -1);
  } else if (viewporter_ != nullptr) {
    // The viewport alone sets the size here, so a buffer scale left from an earlier size goes back
    // to 1.
    wl_surface_set_buffer_scale(surface, 1);
    if (viewport == nullptr) viewport = wp_viewporter_get_viewport(viewporter_, surface);
    wp_viewport_set_destination(viewport, Logical(pixels.width, scale_),
                                Logical(pixels.height, scale_));
  }
}

int WaylandPresenter::CursorScale() const {
  // Buffer scales are whole numbers, so this rounds up: at 1.25 the cursor is drawn for a scale of
  // 2 and the compositor shrinks it.
  return static_cast<int>(std::ceil(scale_));
}

void WaylandPresenter::QueueMove() {
  const Seat& seat = *seat_;
  Window* w = FromHandle(seat.pointerWindow);
  if (w == nullptr || !w->IsEnabled()) return;
  InputEvent input;
  input.kind = InputKind::MouseMove;
  input.window = seat.pointerWindow;
  input.position = seat.pointerAt;
  input.modifiers = keyboard_.HeldModifiers();
  QueueInput(input);
}

bool WaylandPresenter::AcceptsInput(WindowHandle handle) {
  // A disabled window is the owner of a running modal dialog; a compositor
  // lets no client raise its own window, so its input is dropped.
  Window* w = FromHandle(handle);
  return w != nullptr && w->IsEnabled();
}

void WaylandPresenter::ActivateModalDialog(WindowHandle pressed, uint32_t serial) {
  // The running modal dialog is the active window; a compositor without
  // xdg-activation leaves the focus where the user put it.
  Window* active = ActiveWindow();
  Surface* from = SurfaceOf(pressed);
  if (activation_ == nullptr || seatProxy_ == nullptr || active == nullptr || from == nullptr ||
      active->Handle() == pressed)
    return;
  Surface* to = SurfaceOf(active->Handle());
  if (to == nullptr || !to->IsMapped()) return;
  // Only one request is open at a time, and a new press replaces it.
  if (activationToken_ != nullptr) xdg_activation_token_v1_destroy(activationToken_);
  activationToken_ = xdg_activation_v1_get_activation_token(activation_);
  activationTarget_ = active->Handle();
  static const xdg_activation_token_v1_listener listener = {.done = Handlers::ActivationDone};
  xdg_activation_token_v1_add_listener(activationToken_, &listener, this);
  // The press that asks for it, on the surface that has the focus now.
  xdg_activation_token_v1_set_serial(activationToken_, serial, seatProxy_);
  if (from->IsMapped()) xdg_activation_token_v1_set_surface(activationToken_, from->WlSurface());
  xdg_activation_token_v1_commit(activationToken_);
  Flush();
}

void WaylandPresenter::RefuseCreation(Window& w) {
  // As on X: the window fails to exist, destroyed from its creation message.
  if (w.HasMessageHook()) return;
  w.SetMessageHook([](Window& self, const Message& m) -> std::optional<LResult> {
    // Messages before the creation message pass through. At that one the hook removes itself and
    // then destroys the window.
    if (m.id != msg::Create) return std::nullopt;
    self.SetMessageHook(nullptr);
    DestroyWindow(self.Handle());
    return 0;
  });
}

void WaylandPresenter::Create(WindowHandle handle) {
  Window* w = FromHandle(handle);
  // Without the test for a known handle, a second Created event would replace a Surface that is in
  // use.
  if (w == nullptr || surfaces_.count(handle) != 0) return;
  surfaces_[handle] = std::make_unique<Surface>(*this, handle);
  if (w->IsVisible()) ShowWindow(handle);
}

void WaylandPresenter::ShowWindow(WindowHandle handle) {
  Window* w = FromHandle(handle);
  Surface* s = SurfaceOf(handle);
  if (w == nullptr || s == nullptr) return;
  s->Map(*w);
  Flush();
}

void WaylandPresenter::HideWindow(WindowHandle handle) {
  // The popup's parent is this window's xdg_surface, so the popup has to go first.
  if (popup_ && popup_->owner == handle) ClosePopup();
  if (Surface* s = SurfaceOf(handle)) s->Unmap();
  Flush();
}

void WaylandPresenter::OnWindowEvent(WindowHandle topLevel, WindowEvent event) {
  // After a loss there is no surface left to update. Only a new window needs an answer: it would
  // stay invisible, so its creation is refused.
  if (lost_) {
    if (event == WindowEvent::Created) {
      if (Window* w = FromHandle(topLevel)) RefuseCreation(*w);
    }
    return;
  }
  switch (event) {
    case WindowEvent::Created:
      Create(topLevel);
      break;
    case WindowEvent::Shown:
      ShowWindow(topLevel);
      break;
    case WindowEvent::Hidden:
      HideWindow(topLevel);
      break;
    case WindowEvent::TitleChanged:
      if (Surface* s = SurfaceOf(topLevel)) {
        if (Window* w = FromHandle(topLevel)) s->SetTitle(w->Text());
      }
      break;
    case WindowEvent::Destroyed:
      if (popup_ && popup_->owner == topLevel) ClosePopup();
      surfaces_.erase(topLevel);
      Flush();
      break;
    case WindowEvent::Moved:
      // Positions are the compositor's; a new size is repainted whole and
      // shown with its frame's commit.
    case WindowEvent::Enabled:
    case WindowEvent::Disabled:
    case WindowEvent::Activated:
      // The keyboard focus is the compositor's to choose.
      break;
  }
}

void WaylandPresenter::Paint(WindowHandle topLevel, const DamageRegion& damage) {
  if (lost_) return;
  Window* w = FromHandle(topLevel);
  Surface* s = SurfaceOf(topLevel);
  if (w == nullptr || s == nullptr || !w->IsVisible() || !s->IsMapped()) return;
  s->Paint(*w, damage);
  // The popup and the input method are brought up to date with each paint, so a popup just opened
  // or a focus just moved takes effect here.
  UpdatePopup(*w);
  UpdateTextInput();
  Flush();
}

// ---- Popups ---------------------------------------------------------------------------

void WaylandPresenter::OnPopupChanged(WindowHandle topLevel) {
  if (!popup_ || popup_->owner != topLevel) return;
  // Only closes. Opening a popup or giving it another area is left to UpdatePopup() at the next
  // paint.
  if (Window* w = FromHandle(topLevel); w == nullptr || OpenPopupArea(*w).IsEmpty()) {
    ClosePopup();
    Flush();
  }
}

void WaylandPresenter::UpdatePopup(Window& topLevel) {
  Window* source = OpenPopupSource();
  const Rect area = OpenPopupArea(topLevel);
  if (area.IsEmpty() || source == nullptr) {
    if (popup_ && popup_->owner == topLevel.Handle()) ClosePopup();
    return;
  }
  Surface* owner = SurfaceOf(topLevel.Handle());
  if (owner == nullptr || !owner->IsMapped()) return;
  // A popup is not moved or resized in place: when its source or area differs, it is closed here
  // and made anew below.
  if (popup_ && (popup_->source != source->Handle() || popup_->area != area)) ClosePopup();
  if (!popup_) {
    if (owner->Toplevel() == nullptr && owner->DecorFrame() == nullptr) return;
    auto popup = std::make_unique<Popup>();
    popup->owner = topLevel.Handle();
    popup->source = source->Handle();
    popup->area = area;
    popup->frames.onBufferFree = [this] { PresentPopup(); };
    popup->frames.onIdleBuffer = [this] { ArmIdleBufferTimer(); };
    popup->surface = wl_compositor_create_surface(compositor_);
    ApplyScale(popup->surface, popup->viewport, area.Extent());
    popup->xdgSurface = xdg_wm_base_get_xdg_surface(wmBase_, popup->surface);
    static const xdg_surface_listener surfaceListener = {.configure =
                                                             Handlers::PopupSurfaceConfigure};
    xdg_surface_add_listener(popup->xdgSurface, &surfaceListener, this);
    xdg_positioner* positioner = xdg_wm_base_create_positioner(wmBase_);
    xdg_positioner_set_size(positioner, Logical(area.width, scale_), Logical(area.height, scale_));
    // Anchored at its own top-left corner in the owner, pushed back onto the
    // output where it would leave it.
    xdg_positioner_set_anchor_rect(positioner, static_cast<int>(area.x / scale_),
                                   static_cast<int>(area.y / scale_), 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(positioner,
                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    // The popup takes a copy of the positioner's rules, so the positioner can be destroyed right
    // after.
    popup->popup = xdg_surface_get_popup(popup->xdgSurface, owner->XdgSurface(), positioner);
    xdg_positioner_destroy(positioner);
    static const xdg_popup_listener popupListener = {.configure = Handlers::PopupConfigure,
                                                     .popup_done = Handlers::PopupDone};
    xdg_popup_add_listener(popup->popup, &popupListener, this);
    // Clicks outside our windows close it, as the user expects.
    if (seatProxy_ != nullptr) xdg_popup_grab(popup->popup, seatProxy_, lastSerial_);
    // Committed without a buffer, which asks for the configure event. The grab has to be requested
    // before the popup is shown, so it comes earlier.
    wl_surface_commit(popup->surface);
    popup_ = std::move(popup);
  }
  // The popup is painted whole each time, even before it is configured; PresentPopup() then holds
  // the frame back until it may be shown.
  popup_->frames.Paint(
      shm_, area.Extent(), DamageRegion(Rect{0, 0, area.width, area.height}),
      [&](Bitmap& frame, DamageRegion&) { render::PaintPopup(*source, frame); }, reportedBuffers_);
  PresentPopup();
}

void WaylandPresenter::PresentPopup() {
  // popup_ must not be null. The event handlers test for that, UpdatePopup() has just made sure of
  // it, and onBufferFree belongs to the popup's own frames.
  Popup& p = *popup_;
  if (!p.configured || p.frames.waiting || p.frames.pending.IsEmpty()) return;
  if (!p.frames.Commit(shm_, p.surface, reportedBuffers_)) return;
  p.frameCallback = wl_surface_frame(p.surface);
  static const wl_callback_listener listener = {.done = Handlers::PopupFrameDone};
  wl_callback_add_listener(p.frameCallback, &listener, this);
  p.frames.waiting = true;
  wl_surface_commit(p.surface);
}

void WaylandPresenter::ClosePopup() {
  if (!popup_) return;
  // The seat must not keep the address of a surface about to be destroyed, since a later surface
  // could be given the same one.
  if (seat_->pointerOn == popup_->surface) {
    seat_->pointerOn = nullptr;
    seat_->pointerWindow = 0;
  }
  if (seat_->keyboardOn == popup_->surface) seat_->keyboardOn = nullptr;
  popup_.reset();
}

// ---- Keys -------------------------------------------------------------------------------

void WaylandPresenter::DeliverKey(uint32_t key, bool press, bool repeated) {
  Surface* s = SurfaceOf(seat_->keyboardOn);
  // The window with the focus is not taking input, usually because a modal dialog runs. The key is
  // not delivered, but a fresh press asks for the dialog to come forward.
  if (s == nullptr || !AcceptsInput(s->Handle())) {
    if (!repeated) keyboard_.Key(key, press);  // a compose sequence still sees it
    if (s != nullptr && press && !repeated) ActivateModalDialog(s->Handle(), lastSerial_);
    return;
  }
  const KeyResult r = keyboard_.Key(key, press);
  QueueKeyInput(s->Handle(), press, r.key, r.typed);
}

void WaylandPresenter::ArmRepeat(uint32_t key) {
  repeatKey_ = key;
  repeating_ = repeatRate_ > 0;
  itimerspec due{};
  if (repeating_) {
    // At 25 repeats a second the interval is 40 ms. A rate above 1000 would divide down to 0, and
    // the timer would then fire only once, so 1 ms is the least.
    const int interval = std::max(1, 1000 / repeatRate_);
    due.it_value.tv_sec = repeatDelay_ / 1000;
    // The extra nanosecond keeps a delay of 0 from becoming an all-zero start time, which would
    // switch the timer off. A delay of 600 ms becomes 0 s and 600,000,001 ns.
    due.it_value.tv_nsec = static_cast<long>(repeatDelay_ % 1000) * 1000000 + 1;
    due.it_interval.tv_sec = interval / 1000;
    due.it_interval.tv_nsec = static_cast<long>(interval % 1000) * 1000000;
  }
  // With a rate of 0, due is still all zero, and this call stops a repeat that may be running.
  timerfd_settime(repeatTimer_, 0, &due, nullptr);
}

void WaylandPresenter::ArmIdleBufferTimer() {
  // Once, kIdleBufferSeconds after the last buffer came back: a window in
  // use keeps its buffers, an idle one wakes the loop once more.
  itimerspec due{};
  due.it_value.tv_sec = kIdleBufferSeconds;
  timerfd_settime(idleBufferTimer_, 0, &due, nullptr);
}

void WaylandPresenter::StopRepeat() {
  repeating_ = false;
  repeatKey_ = 0;
  // The seat's events can already arrive in Connect()'s roundtrips, before the timer is made.
  if (repeatTimer_ < 0) return;
  itimerspec off{};
  timerfd_settime(repeatTimer_, 0, &off, nullptr);
}

void WaylandPresenter::OnRepeatTimer() {
  // The compositor sends no repeats: a held key is pressed again on our timer.
  if (!repeating_ || seat_->keyboardOn == nullptr) {
    StopRepeat();
    return;
  }
  // Marked as repeated, so that if the window takes no input, the key neither feeds the compose
  // sequence again nor asks for activation again.
  DeliverKey(repeatKey_, true, true);
}

void WaylandPresenter::UpdateTextInput() {
  Seat& seat = *seat_;
  if (seat.textInput == nullptr || seat.textInputOn == nullptr) return;
  const Window* focus = FocusedWindow();
  Surface* s = SurfaceOf(seat.textInputOn);
  // The input method is wanted only while the focused control takes composed text and sits in the
  // window that has the compositor's text focus.
  const bool wants = s != nullptr && focus != nullptr &&
                     focus->TopLevel()->Handle() == s->Handle() && focus->TakesComposedText();
  if (wants == seat.textInputEnabled) return;
  seat.textInputEnabled = wants;
  if (wants) {
    // Enabling resets the state of the text input, so it has to come before the content type and
    // the rectangle. The commit at the end applies all of it together.
    zwp_text_input_v3_enable(seat.textInput);
    zwp_text_input_v3_set_content_type(seat.textInput, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE,
                                       ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
    const Rect r = focus->BoundsInTopLevel();
    zwp_text_input_v3_set_cursor_rectangle(seat.textInput, static_cast<int>(r.x / scale_),
                                           static_cast<int>(r.y / scale_), Logical(r.width, scale_),
                                           Logical(r.height, scale_));
  } else {
    zwp_text_input_v3_disable(seat.textInput);
  }
  zwp_text_input_v3_commit(seat.textInput);
}

namespace {

// libwayland-cursor quietly falls back to a built-in arrow for a theme it
// cannot find; the theme is looked for where it would look, to say so.
bool CursorThemeExists(const char* theme) {
  const std::string name = theme != nullptr && *theme != '\0' ? theme : "default";
  for (const std::string& folder : CursorThemeFolders()) {
    const std::string dir = folder + "/" + name;
    // An index.theme alone is enough, because a theme can consist of just an index that names the
    // themes it inherits from.
    if (access((dir + "/cursors").c_str(), R_OK) == 0 ||
        access((dir + "/index.theme").c_str(), R_OK) == 0)
      return true;
  }
  return false;
}

// A buffer holding the image, which the compositor reads as it likes: it
// is never written again.
wl_buffer* MakeCursorBuffer(wl_shm* shm, const CursorImage& image) {
  const std::size_t bytes = image.pixels.size() * sizeof(uint32_t);
  const int fd = memfd_create("camsetui-cursor", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  // Writing also gives the file its length. A short write counts as a failure, because the pool
  // would otherwise reach past the end of the file.
  if (write(fd, image.pixels.data(), bytes) != static_cast<ssize_t>(bytes)) {
    close(fd);
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, image.width, image.height, image.width * 4,
                                                WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

// Tries the theme's cursor file first and libwayland-cursor second, then attaches the image to a
// surface that is used again at each entry of the pointer. Returns false when neither gives a
// cursor.
bool WaylandPresenter::LoadCursor() {
  Seat& seat = *seat_;
  const char* theme = std::getenv("XCURSOR_THEME");
  int size = 24;
  if (const char* s = std::getenv("XCURSOR_SIZE"); s != nullptr && std::atoi(s) > 0)
    size = std::min(std::atoi(s), 256);
  int scale = CursorScale();
  // The arrow alone, from its file in the theme.
  if (auto image =
          LoadThemeCursor(theme != nullptr ? theme : "", {"left_ptr", "default"}, size * scale)) {
    // An image that the scale does not divide is shown at a scale of 1: 50 pixels at a scale of 3
    // would leave a remainder of 2.
    if (image->width % scale != 0 || image->height % scale != 0) scale = 1;
    seat.cursorBuffer = MakeCursorBuffer(shm_, *image);
    // The hot spot is given in surface units, so 8 pixels at a scale of 2 become 4.
    seat.cursorHot = {image->hotX / scale, image->hotY / scale};
    seat.cursorExtent = {image->width, image->height};
  }
  // Reached as well when the image was read but no buffer could be made for it.
  if (seat.cursorBuffer == nullptr) {
    // No theme (or none that reads): libwayland-cursor's own arrow.
    const CursorLibrary* cursors = LoadCursorLibrary();
    if (cursors != nullptr && !CursorThemeExists(theme)) {
      const std::string line = std::string("the cursor theme \"") +
                               (theme != nullptr && *theme != '\0' ? theme : "default") +
                               "\" is not installed: the pointer is a plain arrow";
      Say(line.c_str());
    }
    if (cursors != nullptr) seat.cursorTheme = cursors->themeLoad(theme, size * scale, shm_);
    struct wl_cursor* cursor = nullptr;
    if (seat.cursorTheme != nullptr) {
      cursor = cursors->themeGetCursor(seat.cursorTheme, "left_ptr");
      if (cursor == nullptr) cursor = cursors->themeGetCursor(seat.cursorTheme, "default");
    }
    if (cursor == nullptr || cursor->image_count == 0) {
      const std::string line =
          cursors == nullptr
              ? std::string(kWaylandCursorSoname) +
                    " cannot be opened: the pointer keeps the compositor's cursor"
              : "no cursor is found in the cursor theme: the pointer keeps the compositor's cursor";
      Say(line.c_str());
      if (seat.cursorTheme != nullptr) cursors->themeDestroy(seat.cursorTheme);
      seat.cursorTheme = nullptr;
      return false;
    }
    // Only the first image is used, so an animated cursor stands still.
    const struct wl_cursor_image* image = cursor->images[0];
    seat.cursorHot = {static_cast<int>(image->hotspot_x) / scale,
                      static_cast<int>(image->hotspot_y) / scale};
    seat.cursorExtent = {static_cast<int>(image->width), static_cast<int>(image->height)};
    seat.cursorThemeBuffer = cursors->imageGetBuffer(cursor->images[0]);
  }
  seat.cursorSurface = wl_compositor_create_surface(compositor_);
  wl_surface_set_buffer_scale(seat.cursorSurface, scale);
  wl_surface_attach(seat.cursorSurface,
                    seat.cursorBuffer != nullptr ? seat.cursorBuffer : seat.cursorThemeBuffer, 0,
                    0);
  wl_surface_damage_buffer(seat.cursorSurface, 0, 0, seat.cursorExtent.width,
                           seat.cursorExtent.height);
  wl_surface_commit(seat.cursorSurface);
  return true;
}

void WaylandPresenter::SetCursor(uint32_t serial) {
  Seat& seat = *seat_;
  if (seat.pointer == nullptr) return;
  // Loaded when the pointer first enters. A failure is remembered, so it costs one attempt and one
  // message.
  if (seat.cursorSurface == nullptr && !reportedCursor_ && !LoadCursor()) reportedCursor_ = true;
  if (seat.cursorSurface == nullptr) return;
  wl_pointer_set_cursor(seat.pointer, serial, seat.cursorSurface, seat.cursorHot.x,
                        seat.cursorHot.y);
}

// ---- Clipboard ------------------------------------------------------------------------

void WaylandPresenter::DropOffer(const Offer* offer) {
  std::erase_if(offers_, [&](const std::unique_ptr<Offer>& o) { return o.get() == offer; });
}

void WaylandPresenter::DataClipboard::Offer(std::string utf8) {
  WaylandPresenter& p = p_;
  // Stored before the checks, since SourceSend() reads it later, whenever a program pastes.
  p.offered_ = std::move(utf8);
  if (p.lost_ || p.dataDeviceManager_ == nullptr || p.seat_->dataDevice == nullptr) return;
  // The old source is destroyed without waiting for its cancelled event, which then no longer
  // reaches the handler.
  if (p.source_ != nullptr) wl_data_source_destroy(p.source_);
  p.source_ = wl_data_device_manager_create_data_source(p.dataDeviceManager_);
  static const wl_data_source_listener listener = {
      .target = Handlers::SourceTarget,
      .send = Handlers::SourceSend,
      .cancelled = Handlers::SourceCancelled,
      .dnd_drop_performed = Handlers::SourceDropPerformed,
      .dnd_finished = Handlers::SourceFinished,
      .action = Handlers::SourceAction};
  wl_data_source_add_listener(p.source_, &listener, &p);
  // Whichever of these types is asked for, SourceSend() writes the same UTF-8 text.
  for (const char* mime : {kTextMime, "text/plain", "UTF8_STRING", "TEXT", "STRING"})
    wl_data_source_offer(p.source_, mime);
  // A compositor may ignore a new selection unless it comes with the serial of a recent input
  // event.
  wl_data_device_set_selection(p.seat_->dataDevice, p.source_, p.lastSerial_);
  p.Flush();
}

void WaylandPresenter::DataClipboard::Request(Done done) {
  WaylandPresenter& p = p_;
  if (!done) return;
  // The selection is read through the compositor, our own too; our text is
  // answered at once only before the compositor has offered it back.
  if (p.lost_ || p.selection_ == nullptr || !p.selection_->hasText) {
    if (p.source_ != nullptr) {
      done(p.offered_);
    } else {
      done(std::nullopt);
    }
    return;
  }
  // The pipe is read piece by piece from PumpInput() instead of waiting here: when the selection
  // is our own, SourceSend() has to run on this same thread to fill it.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    done(std::nullopt);
    return;
  }
  wl_data_offer_receive(p.selection_->offer, p.selection_->mime.c_str(), pipeFds[1]);
  // While our own write end stayed open, the read end would never report the end of the text.
  close(pipeFds[1]);
  p.Flush();
  p.FinishPaste(std::nullopt);  // a request still open is replaced
  p.paste_ = std::make_unique<PendingPaste>();
  p.paste_->fd = pipeFds[0];
  p.paste_->done = std::move(done);
  p.paste_->deadline = SteadyNow() + Milliseconds(kPasteTimeoutMs);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = pipeFds[0];
  epoll_ctl(p.epoll_, EPOLL_CTL_ADD, pipeFds[0], &e);
}

void WaylandPresenter::OnPasteReadable(int fd) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      paste_->text.append(chunk, static_cast<std::size_t>(n));
      // Edits hold short texts; far more than any of them takes is enough.
      if (paste_->text.size() > (1u << 16)) {
        // Above 65,536 bytes the paste ends with what has come so far, without waiting for the
        // other program to finish.
        FinishPaste(std::move(paste_->text));
        return;
      }
      continue;
    }
    if (n == 0) {
      // End of file means the text is complete. It may be empty, which is not the same answer as
      // nullopt.
      FinishPaste(std::move(paste_->text));
      return;
    }
    if (errno == EINTR) continue;
    return;  // EAGAIN: more comes
  }
}

void WaylandPresenter::FinishPaste(std::optional<std::string> text) {
  if (!paste_) return;
  // Moved out of paste_ before the callback runs, so the callback may start a new request without
  // disturbing this one.
  std::unique_ptr<PendingPaste> done = std::move(paste_);
  // The descriptor leaves the epoll set while it is still open; the struct closes it when this
  // function returns.
  if (done->fd >= 0 && epoll_ >= 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, done->fd, nullptr);
  if (done->done) done->done(std::move(text));
}

}  // namespace wayland
}  // namespace csu::ui
