#include "ui/core/EventLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "ui/core/Backend.h"
#include "ui/core/CoreState.h"
#include "ui/core/Messaging.h"
#include "ui/core/Timer.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

namespace {

std::atomic<Backend*> installedBackend{nullptr};
std::atomic<bool> automation{false};

struct LoopState {
  std::vector<LoopFrame*> frames;
  EventLoop::IdleHook idle;
  bool endAll = false;
};

LoopState& Loops() {
  static LoopState* s = new LoopState();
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
  std::vector<WindowHandle> now;
  now.swap(dirty);
  for (WindowHandle h : now) {
    Window* w = FromHandle(h);
    if (!w || !w->IsVisible()) continue;
    Send(h, msg::Paint);
    if (Backend* b = InstalledBackend()) b->Paint(h);
  }
  return true;
}

void WaitForWork() {
  auto& s = detail::State();
  std::optional<Milliseconds> timeout;
  Clock& clock = InstalledClock();
  if (auto next = NextTimerDeadline(); next && !clock.IsVirtual()) {
    timeout = std::max(Milliseconds(0), *next - clock.Now());
  }
  s.waiting.store(true);
  if (!s.wakeRequested.exchange(false) && !HasPosted()) {
    if (Backend* b = InstalledBackend()) {
      b->Wait(timeout, WakeDescriptor());
    } else {
      pollfd p{WakeDescriptor(), POLLIN, 0};
      poll(&p, 1, timeout ? static_cast<int>(std::min<int64_t>(timeout->count(), 1 << 30)) : -1);
    }
  }
  s.waiting.store(false);
  s.wakeRequested.store(false);
  DrainWake();
}

}  // namespace

Backend* InstallBackend(Backend* backend) {
  return installedBackend.exchange(backend);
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

bool EventLoop::ProcessOne() {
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

void EventLoop::Run(LoopFrame& frame) {
  LoopState& loops = Loops();
  loops.frames.push_back(&frame);
  if (loops.endAll && !frame.ended) {
    frame.ended = true;
    frame.result = -1;
  }
  while (!frame.ended) {
    bool worked = ProcessOne();
    CollectDestroyedWindows();
    if (worked || frame.ended) continue;
    if (loops.idle) {
      IdleHook hook = loops.idle;
      if (hook()) continue;
      if (frame.ended) break;
    }
    WaitForWork();
  }
  loops.frames.erase(std::find(loops.frames.begin(), loops.frames.end(), &frame));
}

int EventLoop::RunUntilIdle() {
  int handled = 0;
  // Bounded, so that a window that keeps posting to itself cannot hang a test.
  while (handled < 1000000 && ProcessOne()) ++handled;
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
  auto& dirty = detail::State().dirty;
  if (std::find(dirty.begin(), dirty.end(), topLevel) == dirty.end()) dirty.push_back(topLevel);
}

}  // namespace csu::ui
