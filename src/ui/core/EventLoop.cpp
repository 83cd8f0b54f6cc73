#include "ui/core/EventLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "ui/core/Backend.h"
#include "ui/core/CoreState.h"
#include "ui/core/HostPump.h"
#include "ui/core/LoopSource.h"
#include "ui/core/Messaging.h"
#include "ui/core/ProcessResources.h"
#include "ui/core/Timer.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

namespace {

std::atomic<Backend*> installedBackend{nullptr};
// The host's window, "system:handle" (any thread).
std::mutex hostParentMutex;
std::string& HostParentText() {
  static std::string* text = KeptForProcess<std::string>();
  return *text;
}
std::atomic<bool> automation{false};

struct LoopState {
  std::vector<LoopFrame*> frames;
  EventLoop::IdleHook idle;
  bool endAll = false;
};

LoopState& Loops() {
  static LoopState* s = KeptForProcess<LoopState>();
  return *s;
}

int WakeDescriptor() {
  auto& s = detail::State();
  static std::once_flag once;
  std::call_once(once, [&] { s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); });
  return s.wakeFd;
}

void DrainWake() {
  uint64_t value;
  int fd = WakeDescriptor();
  if (fd >= 0) {
    while (read(fd, &value, sizeof value) == sizeof value) {
    }
  }
}

bool PopPosted(detail::PostedMessage& out) {
  auto& s = detail::State();
  std::lock_guard lock(s.postMutex);
  if (s.posted.empty()) return false;
  out = s.posted.front();
  s.posted.pop_front();
  return true;
}

bool HasPosted() {
  auto& s = detail::State();
  std::lock_guard lock(s.postMutex);
  return !s.posted.empty();
}

bool PaintDirty() {
  auto& dirty = detail::State().dirty;
  if (dirty.empty()) return false;
  std::vector<detail::PendingPaint> now;
  now.swap(dirty);
  for (detail::PendingPaint& pending : now) {
    Window* w = FromHandle(pending.window);
    if (!w || !w->IsVisible()) continue;
    pending.damage.Clip(w->ClientRect());
    if (pending.damage.IsEmpty()) continue;
    Send(pending.window, msg::Paint);
    if (Backend* b = InstalledBackend()) b->Paint(pending.window, pending.damage);
  }
  return true;
}

std::optional<Milliseconds> EarlierOf(std::optional<Milliseconds> a,
                                      std::optional<Milliseconds> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

int PollMs(std::optional<Milliseconds> timeout) {
  if (!timeout) return -1;
  return static_cast<int>(std::clamp<int64_t>(timeout->count(), 0, 1 << 30));
}

// Time until the next timer of the layer; none on a virtual clock, which
// wakes the loop itself when it moves.
std::optional<Milliseconds> TimerTimeout() {
  Clock& clock = InstalledClock();
  if (clock.IsVirtual()) return std::nullopt;
  if (auto next = NextTimerDeadline()) return std::max(Milliseconds(0), *next - clock.Now());
  return std::nullopt;
}

void WaitOn(std::optional<Milliseconds> timeout, std::span<pollfd> fds) {
  if (Backend* b = InstalledBackend()) {
    b->Wait(timeout, fds);
    return;
  }
  while (poll(fds.data(), fds.size(), PollMs(timeout)) < 0 && errno == EINTR) {
  }
}

// ---- The loop descriptor: the wake-up, a timer for the layer's next
// deadline and the display's input in one epoll set, for hosts that wait in
// their own loop.

struct LoopDescriptorState {
  ~LoopDescriptorState() {
    if (epoll >= 0) close(epoll);
    if (timer >= 0) close(timer);
  }
  int epoll = -1;
  int timer = -1;
  int input = -1;  // the backend's descriptor now in the set
  // The loop sources' descriptors now in the set, with their epoll events.
  std::vector<std::pair<int, uint32_t>> sources;
};

LoopDescriptorState& LoopDescriptors() {
  static LoopDescriptorState* s = KeptForProcess<LoopDescriptorState>();
  static std::once_flag once;
  std::call_once(once, [] {
    s->epoll = epoll_create1(EPOLL_CLOEXEC);
    s->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (s->epoll < 0) return;
    for (int fd : {WakeDescriptor(), s->timer}) {
      if (fd < 0) continue;
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.fd = fd;
      epoll_ctl(s->epoll, EPOLL_CTL_ADD, fd, &e);
    }
  });
  return *s;
}

void SetDescriptorInput(int fd) {
  LoopDescriptorState& d = LoopDescriptors();
  if (d.epoll < 0 || d.input == fd) return;
  if (d.input >= 0) epoll_ctl(d.epoll, EPOLL_CTL_DEL, d.input, nullptr);
  d.input = -1;
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = fd;
  if (fd >= 0 && epoll_ctl(d.epoll, EPOLL_CTL_ADD, fd, &e) == 0) d.input = fd;
}

// Puts the loop sources' descriptors into the set (and takes out those that
// went), so that a host waiting in its own loop returns when one is ready.
void SetDescriptorSources(std::span<const pollfd> fds) {
  LoopDescriptorState& d = LoopDescriptors();
  if (d.epoll < 0) return;
  std::vector<std::pair<int, uint32_t>> wanted;
  for (const pollfd& p : fds) {
    if (p.fd < 0) continue;
    const uint32_t events =
        ((p.events & POLLIN) != 0 ? EPOLLIN : 0u) | ((p.events & POLLOUT) != 0 ? EPOLLOUT : 0u);
    auto same = std::find_if(wanted.begin(), wanted.end(),
                             [&](const std::pair<int, uint32_t>& w) { return w.first == p.fd; });
    if (same != wanted.end()) {
      same->second |= events;
    } else {
      wanted.emplace_back(p.fd, events);
    }
  }
  if (wanted == d.sources) return;
  for (const auto& [fd, events] : d.sources) {
    if (std::none_of(wanted.begin(), wanted.end(),
                     [fd = fd](const auto& w) { return w.first == fd; }))
      epoll_ctl(d.epoll, EPOLL_CTL_DEL, fd, nullptr);
  }
  std::vector<std::pair<int, uint32_t>> now;
  for (const auto& [fd, events] : wanted) {
    epoll_event e{};
    e.events = events;
    e.data.fd = fd;
    auto was = std::find_if(d.sources.begin(), d.sources.end(),
                            [fd = fd](const auto& s) { return s.first == fd; });
    const int op = was == d.sources.end() ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
    if (op == EPOLL_CTL_MOD && was->second == events) {
      now.emplace_back(fd, events);
    } else if (epoll_ctl(d.epoll, op, fd, &e) == 0) {
      now.emplace_back(fd, events);
    }
  }
  d.sources = std::move(now);
}

void ArmDescriptorTimer(std::optional<Milliseconds> in) {
  LoopDescriptorState& d = LoopDescriptors();
  if (d.timer < 0) return;
  itimerspec due{};
  if (in) {
    const int64_t ms = std::max<int64_t>(in->count(), 0);
    due.it_value.tv_sec = static_cast<time_t>(ms / 1000);
    // Zero would disarm it; a deadline already passed fires at once.
    due.it_value.tv_nsec = ms == 0 ? 1 : static_cast<long>(ms % 1000) * 1000000;
  }
  timerfd_settime(d.timer, 0, &due, nullptr);
  if (!in) {
    uint64_t ticks;
    [[maybe_unused]] auto n = read(d.timer, &ticks, sizeof ticks);
  }
}

bool HasWork() {
  auto& s = detail::State();
  if (HasPosted() || !s.input.empty() || !s.dirty.empty()) return true;
  auto next = NextTimerDeadline();
  return next && *next <= InstalledClock().Now();
}

// ---- The layer's own sources (LoopSource.h): their descriptors join every
// wait, and each is dispatched after it.

// While the loop is busy the sources are still served this often.
constexpr Milliseconds kBusySourceTurn{50};

struct SourceState {
  std::vector<LoopSource*> sources;
  // The sources prepared for the current wait and how many descriptors each appended.
  std::vector<LoopSource*> prepared;
  std::vector<std::size_t> counts;
  std::chrono::steady_clock::time_point lastServed{};
  bool serving = false;  // a source's Dispatch runs: no nested pass
};

SourceState& Sources() {
  static SourceState* s = KeptForProcess<SourceState>();
  return *s;
}

// Appends the sources' descriptors and returns the time to their earliest deadline.
std::optional<Milliseconds> PrepareSources(std::vector<pollfd>& fds) {
  SourceState& s = Sources();
  s.prepared.clear();
  s.counts.clear();
  if (s.sources.empty() || s.serving) return std::nullopt;
  std::optional<Milliseconds> earliest;
  for (LoopSource* source : s.sources) {
    const std::size_t before = fds.size();
    earliest = EarlierOf(earliest, source->Prepare(fds));
    s.prepared.push_back(source);
    s.counts.push_back(fds.size() - before);
  }
  return earliest;
}

// fds: the sources' part of the wait, in the order Prepare appended them.
bool DispatchSources(std::span<const pollfd> fds) {
  SourceState& s = Sources();
  if (s.prepared.empty()) return false;
  std::vector<LoopSource*> prepared;
  std::vector<std::size_t> counts;
  prepared.swap(s.prepared);
  counts.swap(s.counts);
  s.serving = true;
  bool worked = false;
  std::size_t at = 0;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const std::span<const pollfd> part = fds.subspan(at, counts[i]);
    at += counts[i];
    // One source's Dispatch may have removed another.
    if (std::find(s.sources.begin(), s.sources.end(), prepared[i]) == s.sources.end()) continue;
    worked = prepared[i]->Dispatch(part) || worked;
  }
  s.serving = false;
  s.lastServed = std::chrono::steady_clock::now();
  return worked;
}

// A pass that does not wait: the sources' descriptors are polled as they are.
bool ServeSourcesNow() {
  if (Sources().sources.empty() || Sources().serving) return false;
  std::vector<pollfd> fds;
  PrepareSources(fds);
  if (!fds.empty()) {
    while (poll(fds.data(), fds.size(), 0) < 0 && errno == EINTR) {
    }
  }
  return DispatchSources(fds);
}

// ---- The host's pump.

// While the dialogs keep the loop busy, the host still gets a turn this often.
constexpr Milliseconds kBusyHostTurn{50};

struct HostState {
  std::mutex mutex;  // guards pump
  std::shared_ptr<HostPump> pump;
  std::atomic<bool> installed{false};
  bool inCycle = false;
  std::vector<pollfd> fds;  // the loop's wake-up, then the host's descriptors
  std::vector<int> offered;
  // Host descriptors found closed: left out of the wait, which would otherwise
  // end at once every time, until the number is open again.
  std::vector<int> closed;
  std::chrono::steady_clock::time_point lastDispatch{};
};

HostState& Host() {
  static HostState* s = KeptForProcess<HostState>();
  return *s;
}

bool IsOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Leaves out the host descriptors that are still closed; the host hears of
// them through POLLNVAL after the wait.
void LeaveOutClosed(HostState& h, std::size_t first) {
  h.offered.clear();
  std::vector<int> stillClosed;
  for (std::size_t i = first; i < h.fds.size(); ++i) {
    h.offered.push_back(h.fds[i].fd);
    const int fd = h.fds[i].fd;
    if (fd < 0 || std::find(h.closed.begin(), h.closed.end(), fd) == h.closed.end()) continue;
    if (IsOpen(fd)) continue;
    stillClosed.push_back(fd);
    h.fds[i].fd = -1;  // poll ignores it
  }
  h.closed = std::move(stillClosed);
}

void NoteClosed(HostState& h, std::size_t first) {
  for (std::size_t i = first; i < h.fds.size(); ++i) {
    pollfd& p = h.fds[i];
    const int fd = h.offered[i - first];
    if (p.fd < 0 && fd >= 0) {
      p.fd = fd;
      p.revents = POLLNVAL;
    } else if ((p.revents & POLLNVAL) != 0 &&
               std::find(h.closed.begin(), h.closed.end(), fd) == h.closed.end()) {
      h.closed.push_back(fd);
    }
  }
}

// One turn of the host: its descriptors and timer join the wait (at most
// `timeout`, the layer's own), then the host runs what is ready. During the
// host's Dispatch the loop descriptor tells a host that waits in its own loop
// when the layer has work.
void RunHostCycle(HostPump& pump, std::optional<Milliseconds> timeout) {
  HostState& h = Host();
  if (h.inCycle) return;  // the host's Prepare never nests
  h.inCycle = true;
  h.fds.clear();
  h.fds.push_back({WakeDescriptor(), POLLIN, 0});
  timeout = EarlierOf(timeout, PrepareSources(h.fds));
  // The host's descriptors follow the wake-up and the sources'.
  const std::size_t first = h.fds.size();
  const std::optional<Milliseconds> hostTimeout = pump.Prepare(h.fds);
  LeaveOutClosed(h, first);
  timeout = EarlierOf(timeout, hostTimeout);
  if (auto interval = pump.Interval()) {
    const auto since =
        std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - h.lastDispatch);
    timeout = EarlierOf(timeout, std::max(Milliseconds(0), *interval - since));
  }
  WaitOn(timeout, h.fds);
  NoteClosed(h, first);
  const std::vector<pollfd> sourceFds(h.fds.begin() + 1,
                                      h.fds.begin() + static_cast<std::ptrdiff_t>(first));
  DispatchSources(sourceFds);

  Backend* b = InstalledBackend();
  SetDescriptorInput(b ? b->InputDescriptor() : -1);
  SetDescriptorSources(sourceFds);
  ArmDescriptorTimer(TimerTimeout());
  if (HasWork()) EventLoop::Wake();
  pump.Dispatch(std::span<const pollfd>(h.fds).subspan(first));
  ArmDescriptorTimer(std::nullopt);
  h.lastDispatch = std::chrono::steady_clock::now();
  h.inCycle = false;
}

std::shared_ptr<HostPump> CurrentPump() {
  HostState& h = Host();
  if (!h.installed.load(std::memory_order_acquire)) return nullptr;
  std::lock_guard lock(h.mutex);
  return h.pump;
}

void WaitForWork() {
  auto& s = detail::State();
  std::optional<Milliseconds> timeout = TimerTimeout();
  s.waiting.store(true);
  if (!s.wakeRequested.exchange(false) && !HasPosted()) {
    if (std::shared_ptr<HostPump> pump = CurrentPump()) {
      RunHostCycle(*pump, timeout);
    } else {
      std::vector<pollfd> fds{{WakeDescriptor(), POLLIN, 0}};
      timeout = EarlierOf(timeout, PrepareSources(fds));
      WaitOn(timeout, fds);
      DispatchSources(std::span<const pollfd>(fds).subspan(1));
    }
  }
  s.waiting.store(false);
  s.wakeRequested.store(false);
  DrainWake();
}

// A loop that never runs out of work still lets the host run now and then.
void GiveHostOverdueTurn() {
  std::shared_ptr<HostPump> pump = CurrentPump();
  if (!pump) return;
  Milliseconds limit = kBusyHostTurn;
  if (auto interval = pump->Interval()) limit = std::min(limit, *interval);
  if (std::chrono::steady_clock::now() - Host().lastDispatch < limit) return;
  auto& s = detail::State();
  s.waiting.store(true);
  RunHostCycle(*pump, Milliseconds(0));
  s.waiting.store(false);
  DrainWake();
}

// A loop that never runs out of work still serves its sources now and then.
void ServeOverdueSources() {
  const SourceState& s = Sources();
  if (s.sources.empty() || std::chrono::steady_clock::now() - s.lastServed < kBusySourceTurn)
    return;
  ServeSourcesNow();
}

}  // namespace

void AddLoopSource(LoopSource* source) {
  SourceState& s = Sources();
  if (!source || std::find(s.sources.begin(), s.sources.end(), source) != s.sources.end()) return;
  s.sources.push_back(source);
  EventLoop::Wake();  // a waiting loop takes the new descriptors up
}

void RemoveLoopSource(LoopSource* source) {
  SourceState& s = Sources();
  s.sources.erase(std::remove(s.sources.begin(), s.sources.end(), source), s.sources.end());
  // Its descriptors leave the host's set before the source closes them.
  if (s.sources.empty()) SetDescriptorSources({});
}

Backend* InstallBackend(Backend* backend) {
  // The old backend's descriptor may be closed and its number reused.
  SetDescriptorInput(-1);
  return installedBackend.exchange(backend);
}

void SetHostParent(std::string_view parent) {
  std::lock_guard lock(hostParentMutex);
  HostParentText().assign(parent);
}

std::string HostParent() {
  std::lock_guard lock(hostParentMutex);
  return HostParentText();
}

std::string HostParentOf(std::string_view system) {
  std::lock_guard lock(hostParentMutex);
  const std::string& text = HostParentText();
  if (text.size() <= system.size() || text.compare(0, system.size(), system) != 0 ||
      text[system.size()] != ':')
    return {};
  return text.substr(system.size() + 1);
}

void SetHostWindow(uint64_t nativeWindow) {
  char hex[24] = {};
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(nativeWindow));
  SetHostParent(nativeWindow == 0 ? std::string() : std::string("x11:") + hex);
}

uint64_t HostWindow() {
  const std::string hex = HostParentOf("x11");
  if (hex.empty()) return 0;
  return std::strtoull(hex.c_str(), nullptr, 16);
}

void InstallHostPump(std::shared_ptr<HostPump> pump) {
  HostState& h = Host();
  std::lock_guard lock(h.mutex);
  h.installed.store(pump != nullptr, std::memory_order_release);
  h.pump = std::move(pump);
}

std::shared_ptr<HostPump> InstalledHostPump() {
  return CurrentPump();
}

int LoopDescriptor() {
  return LoopDescriptors().epoll;
}
Backend* InstalledBackend() {
  return installedBackend.load();
}

void SetAutomationAttached(bool attached) {
  automation.store(attached);
}
bool IsAutomationAttached() {
  return automation.load();
}

namespace {

bool ProcessNextItem() {
  auto& s = detail::State();
  detail::PostedMessage posted;
  if (PopPosted(posted)) {
    if (posted.task) {
      posted.task();
    } else {
      // A message for a window that died in the meantime is dropped.
      Send(posted.window, posted.message);
    }
    return true;
  }
  if (Backend* b = InstalledBackend()) b->PumpInput();
  if (!s.input.empty()) {
    InputEvent e = s.input.front();
    s.input.pop_front();
    detail::RouteInput(e);
    return true;
  }
  if (detail::FireDueTimer()) return true;
  return PaintDirty();
}

}  // namespace

bool EventLoop::ProcessOne() {
  if (!ProcessNextItem()) return false;
  // What the work disabled or hid may have held the focus.
  detail::KeepFocusUsable();
  return true;
}

void EventLoop::Run(LoopFrame& frame) {
  LoopState& loops = Loops();
  loops.frames.push_back(&frame);
  // The frame leaves the list also when an exception leaves the loop.
  struct Leave {
    LoopState& loops;
    LoopFrame& frame;
    ~Leave() { loops.frames.erase(std::find(loops.frames.begin(), loops.frames.end(), &frame)); }
  } leave{loops, frame};
  if (loops.endAll && !frame.ended) {
    frame.ended = true;
    frame.result = -1;
  }
  while (!frame.ended) {
    bool worked = ProcessOne();
    CollectDestroyedWindows();
    if (frame.ended) continue;
    if (worked) {
      GiveHostOverdueTurn();
      ServeOverdueSources();
      continue;
    }
    if (loops.idle) {
      IdleHook hook = loops.idle;
      if (hook()) continue;
      if (frame.ended) break;
    }
    WaitForWork();
  }
}

int EventLoop::RunUntilIdle() {
  int handled = 0;
  // Bounded, so that a window that keeps posting to itself cannot hang a test.
  // The sources are served once nothing else is ready.
  do {
    while (handled < 1000000 && ProcessOne()) ++handled;
  } while (handled < 1000000 && ServeSourcesNow() && ++handled);
  CollectDestroyedWindows();
  DrainWake();
  return handled;
}

int EventLoop::Depth() {
  return static_cast<int>(Loops().frames.size());
}

void EventLoop::EndAll() {
  LoopState& loops = Loops();
  loops.endAll = true;
  for (LoopFrame* f : loops.frames) {
    if (!f->ended) {
      f->ended = true;
      f->result = -1;
    }
  }
  Wake();
}

void EventLoop::ClearEndAll() {
  Loops().endAll = false;
}

EventLoop::IdleHook EventLoop::SetIdleHook(IdleHook hook) {
  IdleHook old = std::move(Loops().idle);
  Loops().idle = std::move(hook);
  return old;
}

void EventLoop::PostTask(std::function<void()> task) {
  if (!task) return;
  {
    auto& s = detail::State();
    std::lock_guard lock(s.postMutex);
    s.posted.push_back({0, Message{}, std::move(task)});
  }
  Wake();
}

void EventLoop::Wake() {
  auto& s = detail::State();
  s.wakeRequested.store(true);
  // Only a loop that is (about to be) blocked needs the system call.
  if (!s.waiting.load()) return;
  int fd = WakeDescriptor();
  if (fd < 0) return;
  uint64_t one = 1;
  [[maybe_unused]] auto n = write(fd, &one, sizeof one);
}

int EventLoop::WakeFd() {
  return WakeDescriptor();
}

void QueueInput(const InputEvent& event) {
  detail::State().input.push_back(event);
}

void RequestPaint(WindowHandle topLevel) {
  if (Window* w = FromHandle(topLevel)) RequestPaint(topLevel, w->ClientRect());
}

void RequestPaint(WindowHandle topLevel, const Rect& area) {
  if (area.IsEmpty()) return;
  auto& dirty = detail::State().dirty;
  for (detail::PendingPaint& pending : dirty) {
    if (pending.window == topLevel) {
      pending.damage.Add(area);
      return;
    }
  }
  dirty.push_back({topLevel, DamageRegion(area)});
}

}  // namespace csu::ui
