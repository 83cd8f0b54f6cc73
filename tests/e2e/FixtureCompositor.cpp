/*
 * Runs a small Wayland server on its own thread, joined to one client through a socket pair
 * instead of a named socket. The client's requests arrive as static handlers that find their State
 * or Surface through the resource's user data; Commit is the centre, where a toplevel is
 * configured, mapped and given keyboard focus. Public calls that send events post a task to the
 * compositor thread, since protocol objects are touched only there while it runs. The counts are
 * read directly under the mutex. ExportSocket must come before the client connects.
 */
#include "FixtureCompositor.h"

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xdg-decoration-unstable-v1-server-protocol.h>
#include <xdg-shell-server-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace csu::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A request that needs no answer.
template <class... A>
void Ignore(wl_client*, wl_resource*, A...) {}
// Destroying the resource also runs the destructor it was registered with, such as SurfaceGone or
// KeyboardGone, so the bookkeeping is undone there and not in the request handler.
void Destroy(wl_client*, wl_resource* resource) {
  wl_resource_destroy(resource);
}

}  // namespace

// One State serves the whole fixture and is the data pointer of the globals. It must outlive the
// display, because resource destructors that run while clients are destroyed still write to it.
struct FixtureCompositor::State {
  Options options;
  wl_display* display = nullptr;
  wl_event_loop* loop = nullptr;
  wl_client* client = nullptr;
  int clientFd = -1;
  // An eventfd that wakes the event loop when a task is queued from another thread.
  int wake = -1;
  wl_event_source* wakeSource = nullptr;
  std::thread thread;
  std::atomic<bool> running{true};

  std::mutex mutex;  // guards tasks and the counts below
  std::deque<std::function<void()>> tasks;
  int commits = 0;
  // Counts first mappings and never goes down, so a toplevel that has since been destroyed still
  // counts.
  int toplevelsMapped = 0;
  // A set, so a buffer attached again and again counts once: three commits alternating two buffers
  // give commits 3 and a size of 2.
  std::set<wl_resource*> attachedEver;

  // Compositor-thread state.
  std::vector<wl_resource*> keyboards;
  std::vector<wl_resource*> dataDevices;
  // Buffers kept from the client, each let go when the client destroys it.
  struct Held {
    // Embedded in Held so that the callback can get from the listener back to its Held with
    // wl_container_of.
    wl_listener gone;
    wl_resource* buffer;
    State* state;
  };
  std::vector<Held*> heldBuffers;
  // Keeps a buffer back from the client until ReleaseBuffers. A buffer already held is skipped, so
  // each has one listener and will get one release. If the client destroys the buffer first, the
  // listener drops the entry, and no release goes to a dead resource.
  void Hold(wl_resource* buffer) {
    for (Held* h : heldBuffers) {
      if (h->buffer == buffer) return;
    }
    auto* h = new Held{{}, buffer, this};
    h->gone.notify = [](wl_listener* listener, void*) {
      Held* held = wl_container_of(listener, held, gone);
      auto& list = held->state->heldBuffers;
      list.erase(std::remove(list.begin(), list.end(), held), list.end());
      delete held;
    };
    wl_resource_add_destroy_listener(buffer, &h->gone);
    heldBuffers.push_back(h);
  }
  // The toplevel mapped most recently, which is the one Close addresses. It becomes null when that
  // toplevel or its surface goes; an earlier toplevel does not take its place.
  wl_resource* lastToplevel = nullptr;
  wl_resource* lastSurface = nullptr;
  uint32_t serial = 1;
  // A made-up millisecond clock that moves on by one for each event that carries a time, so times
  // increase without depending on the real clock.
  uint32_t time = 1;

  // The shared record of a wl_surface and the xdg_surface and toplevel made from it: all three
  // resources carry the same pointer as user data. The wl_surface owns it, and SurfaceGone deletes
  // it.
  struct Surface {
    State* state = nullptr;
    wl_resource* resource = nullptr;
    wl_resource* pendingBuffer = nullptr;
    bool hasPendingBuffer = false;
    std::vector<wl_resource*> frames;
    wl_resource* xdgSurface = nullptr;
    wl_resource* toplevel = nullptr;
    // Set once the first configure has been sent, not when the client acknowledges it;
    // ack_configure is ignored.
    bool configured = false;
    bool mapped = false;
  };

  // Queues work for the compositor thread and returns without waiting for it. A caller that needs
  // the effect has to wait for something it can observe, for instance with WaitUntil. Tasks run in
  // the order they were posted.
  void Post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex);
      tasks.push_back(std::move(task));
    }
    // The task is in the queue before the wake-up is written, so the thread that wakes finds it
    // there.
    const uint64_t one = 1;
    (void)!write(wake, &one, sizeof one);
  }

  void RunTasks() {
    // One read resets the eventfd's counter however many posts came before it: after three posts
    // it yields 3 and the loop below runs all three tasks. That is why the queue is drained until
    // empty and the number itself is not used.
    uint64_t n = 0;
    (void)!read(wake, &n, sizeof n);
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex);
        if (tasks.empty()) return;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      // Runs outside the lock, so other threads can post meanwhile and a task can post another
      // one; the mutex is not recursive.
      task();
    }
  }

  // ---- wl_surface
  static Surface* SurfaceOf(wl_resource* r) {
    return static_cast<Surface*>(wl_resource_get_user_data(r));
  }
  static void Attach(wl_client*, wl_resource* r, wl_resource* buffer, int32_t, int32_t) {
    Surface* s = SurfaceOf(r);
    // Only remembered here: nothing is counted or released before Commit. A second attach before
    // the commit replaces the first.
    s->pendingBuffer = buffer;
    s->hasPendingBuffer = true;
  }
  static void Frame(wl_client* client, wl_resource* r, uint32_t id) {
    wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
    wl_resource_set_implementation(callback, nullptr, nullptr, nullptr);
    // The callback waits for the next Commit on this surface, which answers it.
    SurfaceOf(r)->frames.push_back(callback);
  }
  // Applies what was requested since the last commit. A toplevel normally passes through twice:
  // its first commit, without a buffer, is answered with a configure, and the next one, with a
  // buffer, counts as a commit, maps the toplevel and gives it the keyboard focus.
  static void Commit(wl_client*, wl_resource* r) {
    Surface* s = SurfaceOf(r);
    State& st = *s->state;
    if (s->toplevel != nullptr && !s->configured) {
      s->configured = true;
      wl_array states;
      wl_array_init(&states);
      // Width and height of 0 leave the size to the client. The toplevel's event has to precede
      // the xdg_surface configure, which closes the sequence and carries the serial to
      // acknowledge.
      xdg_toplevel_send_configure(s->toplevel, 0, 0, &states);
      wl_array_release(&states);
      xdg_surface_send_configure(s->xdgSurface, st.serial++);
    }
    // A commit with no new attach, or with a null buffer, leaves the counts alone and maps
    // nothing. Its frame callbacks are still answered below.
    if (s->hasPendingBuffer && s->pendingBuffer != nullptr) {
      {
        // The counts are read from the test's thread, so they change under the lock. The mapped
        // flag belongs to this thread and is set further down, after it has been used to count the
        // toplevel once.
        std::lock_guard lock(st.mutex);
        ++st.commits;
        st.attachedEver.insert(s->pendingBuffer);
        if (s->toplevel != nullptr && !s->mapped) ++st.toplevelsMapped;
      }
      if (st.options.releaseBuffers) {
        wl_buffer_send_release(s->pendingBuffer);
      } else {
        st.Hold(s->pendingBuffer);
      }
      if (s->toplevel != nullptr && !s->mapped) {
        s->mapped = true;
        st.lastToplevel = s->toplevel;
        st.lastSurface = s->resource;
        st.Enter(s->resource);
      }
    }
    s->hasPendingBuffer = false;
    // Shown at once: the client may draw its next frame.
    for (wl_resource* callback : s->frames) {
      // A frame callback fires once, so its resource is destroyed right after the done event, and
      // the list is cleared to forget the pointers.
      wl_callback_send_done(callback, st.time++);
      wl_resource_destroy(callback);
    }
    s->frames.clear();
  }
  static constexpr struct wl_surface_interface kSurface = {
      .destroy = Destroy,
      .attach = Attach,
      .damage = Ignore<int32_t, int32_t, int32_t, int32_t>,
      .frame = Frame,
      .set_opaque_region = Ignore<wl_resource*>,
      .set_input_region = Ignore<wl_resource*>,
      .commit = Commit,
      .set_buffer_transform = Ignore<int32_t>,
      .set_buffer_scale = Ignore<int32_t>,
      .damage_buffer = Ignore<int32_t, int32_t, int32_t, int32_t>,
      .offset = Ignore<int32_t, int32_t>,
  };
  // Clears the links in both directions before deleting the Surface. The xdg objects that remain
  // get null user data, which ToplevelGone and XdgSurfaceGone test for; without that they would
  // write into the deleted record.
  static void SurfaceGone(wl_resource* r) {
    Surface* s = SurfaceOf(r);
    State& st = *s->state;
    if (st.lastSurface == r) {
      st.lastSurface = nullptr;
      st.lastToplevel = nullptr;
    }
    for (wl_resource* callback : s->frames) wl_resource_destroy(callback);
    // A client that goes away takes its objects in any order.
    if (s->toplevel != nullptr) wl_resource_set_user_data(s->toplevel, nullptr);
    if (s->xdgSurface != nullptr) wl_resource_set_user_data(s->xdgSurface, nullptr);
    delete s;
  }

  // ---- wl_compositor, wl_region
  static constexpr struct wl_region_interface kRegion = {
      .destroy = Destroy,
      .add = Ignore<int32_t, int32_t, int32_t, int32_t>,
      .subtract = Ignore<int32_t, int32_t, int32_t, int32_t>,
  };
  // The new Surface gets its State from the compositor resource, where BindCompositor stored it,
  // and is handed to the wl_surface resource, whose destructor frees it.
  static void CreateSurface(wl_client* client, wl_resource* compositor, uint32_t id) {
    auto* s = new Surface();
    s->state = static_cast<State*>(wl_resource_get_user_data(compositor));
    s->resource = wl_resource_create(client, &wl_surface_interface, 4, id);
    wl_resource_set_implementation(s->resource, &kSurface, s, SurfaceGone);
  }
  static void CreateRegion(wl_client* client, wl_resource*, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &wl_region_interface, 1, id);
    wl_resource_set_implementation(r, &kRegion, nullptr, nullptr);
  }
  static constexpr struct wl_compositor_interface kCompositor = {.create_surface = CreateSurface,
                                                                 .create_region = CreateRegion};
  static void BindCompositor(wl_client* client, void* data, uint32_t version, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &wl_compositor_interface, std::min(version, 4u), id);
    wl_resource_set_implementation(r, &kCompositor, data, nullptr);
  }

  // ---- xdg_wm_base, xdg_surface, xdg_toplevel, xdg_positioner
  static constexpr struct xdg_toplevel_interface kToplevel = {
      .destroy = Destroy,
      .set_parent = Ignore<wl_resource*>,
      .set_title = Ignore<const char*>,
      .set_app_id = Ignore<const char*>,
      .show_window_menu = Ignore<wl_resource*, uint32_t, int32_t, int32_t>,
      .move = Ignore<wl_resource*, uint32_t>,
      .resize = Ignore<wl_resource*, uint32_t, uint32_t>,
      .set_max_size = Ignore<int32_t, int32_t>,
      .set_min_size = Ignore<int32_t, int32_t>,
      .set_maximized = Ignore<>,
      .unset_maximized = Ignore<>,
      .set_fullscreen = Ignore<wl_resource*>,
      .unset_fullscreen = Ignore<>,
      .set_minimized = Ignore<>,
  };
  static void ToplevelGone(wl_resource* r) {
    if (auto* s = static_cast<Surface*>(wl_resource_get_user_data(r))) {
      // From here on Close sends nothing until another toplevel is mapped.
      if (s->state->lastToplevel == r) s->state->lastToplevel = nullptr;
      s->toplevel = nullptr;
    }
  }
  // Only links the role to the surface. The configure follows at the surface's next commit, in
  // Commit.
  static void GetToplevel(wl_client* client, wl_resource* xdgSurface, uint32_t id) {
    auto* s = static_cast<Surface*>(wl_resource_get_user_data(xdgSurface));
    s->toplevel = wl_resource_create(client, &xdg_toplevel_interface, 2, id);
    wl_resource_set_implementation(s->toplevel, &kToplevel, s, ToplevelGone);
  }
  static void GetPopup(wl_client* client, wl_resource*, uint32_t id, wl_resource*, wl_resource*) {
    // Popups are not shown here: the popup is dismissed at once.
    static constexpr struct xdg_popup_interface kPopup = {
        .destroy = Destroy,
        .grab = Ignore<wl_resource*, uint32_t>,
        .reposition = Ignore<wl_resource*, uint32_t>};
    wl_resource* r = wl_resource_create(client, &xdg_popup_interface, 2, id);
    wl_resource_set_implementation(r, &kPopup, nullptr, nullptr);
    xdg_popup_send_popup_done(r);
  }
  static constexpr struct xdg_surface_interface kXdgSurface = {
      .destroy = Destroy,
      .get_toplevel = GetToplevel,
      .get_popup = GetPopup,
      .set_window_geometry = Ignore<int32_t, int32_t, int32_t, int32_t>,
      .ack_configure = Ignore<uint32_t>,
  };
  static constexpr struct xdg_positioner_interface kPositioner = {
      .destroy = Destroy,
      .set_size = Ignore<int32_t, int32_t>,
      .set_anchor_rect = Ignore<int32_t, int32_t, int32_t, int32_t>,
      .set_anchor = Ignore<uint32_t>,
      .set_gravity = Ignore<uint32_t>,
      .set_constraint_adjustment = Ignore<uint32_t>,
      .set_offset = Ignore<int32_t, int32_t>,
      .set_reactive = Ignore<>,
      .set_parent_size = Ignore<int32_t, int32_t>,
      .set_parent_configure = Ignore<uint32_t>,
  };
  static void CreatePositioner(wl_client* client, wl_resource*, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &xdg_positioner_interface, 2, id);
    wl_resource_set_implementation(r, &kPositioner, nullptr, nullptr);
  }
  static void XdgSurfaceGone(wl_resource* r) {
    if (auto* s = static_cast<Surface*>(wl_resource_get_user_data(r))) s->xdgSurface = nullptr;
  }
  static void GetXdgSurface(wl_client* client, wl_resource*, uint32_t id, wl_resource* surface) {
    Surface* s = SurfaceOf(surface);
    s->xdgSurface = wl_resource_create(client, &xdg_surface_interface, 2, id);
    wl_resource_set_implementation(s->xdgSurface, &kXdgSurface, s, XdgSurfaceGone);
  }
  static constexpr struct xdg_wm_base_interface kWmBase = {
      .destroy = Destroy,
      .create_positioner = CreatePositioner,
      .get_xdg_surface = GetXdgSurface,
      .pong = Ignore<uint32_t>,
  };
  static void BindWmBase(wl_client* client, void* data, uint32_t version, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &xdg_wm_base_interface, std::min(version, 2u), id);
    wl_resource_set_implementation(r, &kWmBase, data, nullptr);
  }

  // ---- xdg-decoration: the compositor draws the title bars (none, here)
  static void SetMode(wl_client*, wl_resource* r, uint32_t) {
    zxdg_toplevel_decoration_v1_send_configure(r, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  static void UnsetMode(wl_client* c, wl_resource* r) { SetMode(c, r, 0); }
  static constexpr struct zxdg_toplevel_decoration_v1_interface kDecoration = {
      .destroy = Destroy, .set_mode = SetMode, .unset_mode = UnsetMode};
  static void GetDecoration(wl_client* client, wl_resource*, uint32_t id, wl_resource*) {
    wl_resource* r = wl_resource_create(client, &zxdg_toplevel_decoration_v1_interface, 1, id);
    wl_resource_set_implementation(r, &kDecoration, nullptr, nullptr);
  }
  static constexpr struct zxdg_decoration_manager_v1_interface kDecorations = {
      .destroy = Destroy, .get_toplevel_decoration = GetDecoration};
  static void BindDecorations(wl_client* client, void* data, uint32_t, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &zxdg_decoration_manager_v1_interface, 1, id);
    wl_resource_set_implementation(r, &kDecorations, data, nullptr);
  }

  // ---- wl_seat with a keyboard
  static constexpr struct wl_keyboard_interface kKeyboard = {.release = Destroy};
  // Removes the keyboard from the list that Key and Enter walk, so that no event is sent to a
  // destroyed resource.
  static void KeyboardGone(wl_resource* r) {
    auto* st = static_cast<State*>(wl_resource_get_user_data(r));
    st->keyboards.erase(std::remove(st->keyboards.begin(), st->keyboards.end(), r),
                        st->keyboards.end());
  }
  // Registers the keyboard and sends its keymap at once, ahead of any enter or key event. Enter
  // runs only when a toplevel is first mapped, so a keyboard has to be requested before that to
  // get the focus for it.
  static void GetKeyboard(wl_client* client, wl_resource* seat, uint32_t id) {
    auto* st = static_cast<State*>(wl_resource_get_user_data(seat));
    wl_resource* r =
        wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(r, &kKeyboard, st, KeyboardGone);
    st->keyboards.push_back(r);
    st->SendKeymap(r);
    // The repeat event exists from version 4 of the interface on. A rate of 0 turns repeating off,
    // so the client makes no extra key presses of its own.
    if (wl_resource_get_version(r) >= 4) wl_keyboard_send_repeat_info(r, 0, 0);
  }
  // The seat announces only a keyboard, so a client that goes by the capabilities asks for neither
  // a pointer nor a touch device.
  static void NoDevice(wl_client*, wl_resource*, uint32_t) {}
  static constexpr struct wl_seat_interface kSeat = {.get_pointer = NoDevice,
                                                     .get_keyboard = GetKeyboard,
                                                     .get_touch = NoDevice,
                                                     .release = Destroy};
  static void BindSeat(wl_client* client, void* data, uint32_t version, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &wl_seat_interface, std::min(version, 5u), id);
    wl_resource_set_implementation(r, &kSeat, data, nullptr);
    wl_seat_send_capabilities(r, WL_SEAT_CAPABILITY_KEYBOARD);
  }

  // ---- wl_data_device_manager: sources and offers that carry nothing
  static void Receive(wl_client*, wl_resource*, const char*, int32_t fd) { close(fd); }
  static constexpr struct wl_data_offer_interface kOffer = {
      .accept = Ignore<uint32_t, const char*>,
      .receive = Receive,
      .destroy = Destroy,
      .finish = Ignore<>,
      .set_actions = Ignore<uint32_t, uint32_t>};
  static constexpr struct wl_data_source_interface kSource = {
      .offer = Ignore<const char*>, .destroy = Destroy, .set_actions = Ignore<uint32_t>};
  static void CreateSource(wl_client* client, wl_resource* manager, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &wl_data_source_interface, wl_resource_get_version(manager), id);
    wl_resource_set_implementation(r, &kSource, nullptr, nullptr);
  }
  static constexpr struct wl_data_device_interface kDevice = {
      .start_drag = Ignore<wl_resource*, wl_resource*, wl_resource*, uint32_t>,
      .set_selection = Ignore<wl_resource*, uint32_t>,
      .release = Destroy};
  // Keeps the list free of destroyed devices, as OfferAndLeave makes an offer on each one.
  static void DeviceGone(wl_resource* r) {
    auto* st = static_cast<State*>(wl_resource_get_user_data(r));
    std::erase(st->dataDevices, r);
  }
  static void GetDevice(wl_client* client, wl_resource* manager, uint32_t id, wl_resource*) {
    auto* st = static_cast<State*>(wl_resource_get_user_data(manager));
    wl_resource* r =
        wl_resource_create(client, &wl_data_device_interface, wl_resource_get_version(manager), id);
    wl_resource_set_implementation(r, &kDevice, st, DeviceGone);
    st->dataDevices.push_back(r);
  }
  static constexpr struct wl_data_device_manager_interface kDataDevices = {
      .create_data_source = CreateSource, .get_data_device = GetDevice};
  static void BindDataDevices(wl_client* client, void* data, uint32_t version, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &wl_data_device_manager_interface, std::min(version, 3u), id);
    wl_resource_set_implementation(r, &kDataDevices, data, nullptr);
  }

  // Passes the keymap to the client as a memory file and its size. With no keymap in the options,
  // or if the file cannot be written in full, no keymap event is sent at all.
  void SendKeymap(wl_resource* keyboard) {
    if (options.keymap.empty()) return;
    // The text ends with its NUL, but for a size of the test's choosing.
    const std::size_t bytes = options.keymap.size() + (options.keymapSize == 0 ? 1 : 0);
    const int fd = memfd_create("fixture-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, options.keymap.c_str(), bytes) != static_cast<ssize_t>(bytes)) {
      if (fd >= 0) close(fd);
      return;
    }
    const uint32_t size =
        options.keymapSize != 0 ? options.keymapSize : static_cast<uint32_t>(bytes);
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    // The event holds its own duplicate of the descriptor until it is flushed, so this one can be
    // closed straight away.
    close(fd);
  }

  // Gives the surface the focus on each known keyboard. The key array is empty because no key is
  // down, and the modifiers event that follows enter says that no modifier is active.
  void Enter(wl_resource* surface) {
    wl_array keys;
    wl_array_init(&keys);
    for (wl_resource* k : keyboards) {
      wl_keyboard_send_enter(k, serial++, surface, &keys);
      wl_keyboard_send_modifiers(k, serial++, 0, 0, 0, 0);
    }
    wl_array_release(&keys);
  }
};

// Sets up the display, its globals, the client and the wake-up before the thread starts, so none
// of this needs a lock. From then on the loop belongs to the thread.
FixtureCompositor::FixtureCompositor(Options options) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.options = std::move(options);
  s.display = wl_display_create();
  s.loop = wl_display_get_event_loop(s.display);
  wl_display_init_shm(s.display);
  // The version offered for each global matches the limit in its bind function (4 here and in
  // BindCompositor), so the two have to be changed together.
  wl_global_create(s.display, &wl_compositor_interface, 4, &s, State::BindCompositor);
  wl_global_create(s.display, &xdg_wm_base_interface, 2, &s, State::BindWmBase);
  wl_global_create(s.display, &wl_seat_interface, 5, &s, State::BindSeat);
  wl_global_create(s.display, &wl_data_device_manager_interface, 3, &s, State::BindDataDevices);
  // Without this global the client finds no decoration manager, and so cannot ask for server-side
  // title bars.
  if (s.options.decorations)
    wl_global_create(s.display, &zxdg_decoration_manager_v1_interface, 1, &s,
                     State::BindDecorations);
  int fds[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
  // The client object takes over fds[0] and closes it when it is destroyed. The other end stays
  // with the fixture, which closes it in the destructor.
  s.client = wl_client_create(s.display, fds[0]);
  s.clientFd = fds[1];
  s.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  s.wakeSource = wl_event_loop_add_fd(
      s.loop, s.wake, WL_EVENT_READABLE,
      [](int, uint32_t, void* data) {
        static_cast<State*>(data)->RunTasks();
        return 0;
      },
      &s);
  // Events are only queued when sent, so each round ends with a flush. The 50 ms limit bounds how
  // long the loop sleeps when nothing happens; a posted task wakes it earlier.
  s.thread = std::thread([&s] {
    while (s.running) {
      wl_event_loop_dispatch(s.loop, 50);
      wl_display_flush_clients(s.display);
    }
  });
}

FixtureCompositor::~FixtureCompositor() {
  State& s = *state_;
  s.running = false;
  // An empty task, posted only to wake the loop, so that the join need not wait out the 50 ms.
  // Tasks still queued when the thread stops are dropped.
  s.Post([] {});
  s.thread.join();
  wl_event_source_remove(s.wakeSource);
  // With the thread gone, this thread may touch the protocol objects. Destroying the clients runs
  // the resource destructors, which use State, and it has to happen while the display still
  // exists.
  wl_display_destroy_clients(s.display);
  wl_display_destroy(s.display);
  if (s.clientFd >= 0) close(s.clientFd);
  close(s.wake);
}

// Points the next wl_display_connect in this process at the fixture through the environment. The
// duplicate refers to the same stream as clientFd, so it serves a single connection, and closing
// it does not hang up while the fixture keeps its own end.
void FixtureCompositor::ExportSocket() {
  // wl_display_connect takes the descriptor from here and closes it with the connection.
  const int fd = dup(state_->clientFd);
  setenv("WAYLAND_SOCKET", std::to_string(fd).c_str(), 1);
}

int FixtureCompositor::Commits() const {
  std::lock_guard lock(state_->mutex);
  return state_->commits;
}

int FixtureCompositor::BuffersAttached() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(state_->attachedEver.size());
}

int FixtureCompositor::Toplevels() const {
  std::lock_guard lock(state_->mutex);
  return state_->toplevelsMapped;
}

// Checks the condition on the calling thread about every 10 ms, without holding the mutex, so it
// may call Commits and the other counters. The last check after the deadline means that even a
// timeout of 0 tests it once.
bool FixtureCompositor::WaitUntil(const std::function<bool()>& condition,
                                  std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// Sends a press and a release to each keyboard, with separate serials and times. The code is the
// kernel's, as the protocol wants: 30 for the A key, to which the client adds 8 for the xkb
// keycode 38.
void FixtureCompositor::Key(uint32_t evdevCode) {
  State& s = *state_;
  s.Post([&s, evdevCode] {
    for (wl_resource* k : s.keyboards) {
      wl_keyboard_send_key(k, s.serial++, s.time++, evdevCode, WL_KEYBOARD_KEY_STATE_PRESSED);
      wl_keyboard_send_key(k, s.serial++, s.time++, evdevCode, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
  });
}

void FixtureCompositor::Close() {
  State& s = *state_;
  // The toplevel is looked up when the task runs, not when Close is called, so one destroyed in
  // between is not used.
  s.Post([&s] {
    if (s.lastToplevel != nullptr) xdg_toplevel_send_close(s.lastToplevel);
  });
}

// Gives back what Hold has kept, for a fixture that does not release buffers at commit. A buffer
// attached again afterwards is held anew.
void FixtureCompositor::ReleaseBuffers() {
  State& s = *state_;
  s.Post([&s] {
    for (State::Held* h : s.heldBuffers) {
      wl_buffer_send_release(h->buffer);
      // The listener has to leave the buffer's list before its memory goes, or the buffer's later
      // destruction would call into a deleted Held.
      wl_list_remove(&h->gone.link);
      delete h;
    }
    s.heldBuffers.clear();
  });
}

// Announces a data offer on each data device and then drops the client, so that the connection
// ends with offers the client has been told of but never given as a selection. A second call finds
// no client and does nothing.
void FixtureCompositor::OfferAndLeave() {
  State& s = *state_;
  s.Post([&s] {
    if (s.client == nullptr) return;
    for (wl_resource* device : s.dataDevices) {
      // Id 0 lets the library choose an id from the server's range, as this object is created by
      // the compositor and not by a request.
      wl_resource* offer = wl_resource_create(s.client, &wl_data_offer_interface,
                                              wl_resource_get_version(device), 0);
      wl_resource_set_implementation(offer, &State::kOffer, nullptr, nullptr);
      wl_data_device_send_data_offer(device, offer);
      wl_data_offer_send_offer(offer, "text/plain;charset=utf-8");
    }
    wl_client_flush(s.client);
    // Comes after the loop because it destroys the devices, and DeviceGone then erases them from
    // the vector being walked. Keyboards, held buffers and surfaces are dropped the same way, so a
    // later Key or Close finds nothing to address.
    wl_client_destroy(s.client);
    s.client = nullptr;
  });
}

// Compiles a US layout and returns it as text for the keymap option. The result is empty if the
// keymap cannot be built, and SendKeymap then sends none.
std::string FixtureCompositor::UsKeymap() {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  std::string text;
  if (keymap != nullptr) {
    char* t = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    text = t;
    // The library hands over a string allocated with malloc; it is copied into text first and then
    // freed here.
    std::free(t);
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
  return text;
}

}  // namespace csu::testing
