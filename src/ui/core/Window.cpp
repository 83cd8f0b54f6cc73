#include "ui/core/Window.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <utility>

#include "ui/core/CoreState.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

namespace {

// Freed windows' memory by size, in steps of 16 bytes, kept for the thread
// that first made a window: the UI thread, the only one that makes and frees
// windows (any other takes the heap). Not under the address sanitizer, which
// should see every window's memory come and go.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepWindowMemory = false;
#else
constexpr bool kKeepWindowMemory = true;
#endif
constexpr std::size_t kMemoryStep = 16;
constexpr std::size_t kLargestKept = 1024;
constexpr std::size_t kKeptPerSize = 128;

struct FreedBlock {
  FreedBlock* next;
};

class FreedWindowMemory {
 public:
  ~FreedWindowMemory() {
    open_ = false;  // windows freed later (at exit) go to the heap
    for (FreedBlock* b : blocks_) {
      while (b) ::operator delete(std::exchange(b, b->next));
    }
  }

  void* Take(std::size_t step) {
    if (!Mine() || !blocks_[step]) return nullptr;
    --counts_[step];
    return std::exchange(blocks_[step], blocks_[step]->next);
  }

  bool Keep(void* memory, std::size_t step) {
    if (!Mine() || counts_[step] >= kKeptPerSize) return false;
    blocks_[step] = ::new (memory) FreedBlock{blocks_[step]};
    ++counts_[step];
    return true;
  }

 private:
  bool Mine() {
    if (!open_) return false;
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id owner = owner_.load(std::memory_order_relaxed);
    if (owner == std::thread::id()) {
      owner_.compare_exchange_strong(owner, self, std::memory_order_relaxed);
      owner = owner_.load(std::memory_order_relaxed);
    }
    return owner == self;
  }

  std::atomic<std::thread::id> owner_{};
  bool open_ = true;
  std::array<FreedBlock*, kLargestKept / kMemoryStep + 1> blocks_{};
  std::array<std::size_t, kLargestKept / kMemoryStep + 1> counts_{};
};

FreedWindowMemory freedWindows;

std::size_t StepOf(std::size_t size) {
  return (size + kMemoryStep - 1) / kMemoryStep;
}

}  // namespace

void* Window::operator new(std::size_t size) {
  if (!kKeepWindowMemory || size > kLargestKept) return ::operator new(size);
  const std::size_t step = StepOf(size);
  if (void* kept = freedWindows.Take(step)) return kept;
  return ::operator new(step* kMemoryStep);
}

void Window::operator delete(void* memory, std::size_t size) noexcept {
  if (!memory) return;
  if (kKeepWindowMemory && size <= kLargestKept && freedWindows.Keep(memory, StepOf(size))) return;
  ::operator delete(memory);
}

Window::Window() = default;
Window::~Window() = default;

WindowHandle Window::ParentHandle() const {
  return parent_ ? parent_->handle_ : 0;
}

std::vector<Window*> Window::Owned() const {
  std::vector<Window*> out;
  for (const auto& w : owned_) {
    if (w->IsTopLevel()) out.push_back(w.get());
  }
  return out;
}

Window* Window::TopLevel() {
  Window* w = this;
  while (!w->IsTopLevel() && w->parent_) w = w->parent_;
  return w;
}

const Window* Window::TopLevel() const {
  return const_cast<Window*>(this)->TopLevel();
}

bool Window::IsDescendantOf(const Window* ancestor) const {
  for (const Window* w = this; w; w = w->parent_) {
    if (w == ancestor) return true;
  }
  return false;
}

Window* Window::ChildById(int id) const {
  for (Window* c : childOrder_) {
    if (c->id_ == id) return c;
  }
  return nullptr;
}

void Window::ReserveChildren(std::size_t count) {
  owned_.reserve(owned_.size() + count);
  childOrder_.reserve(childOrder_.size() + count);
}

void Window::SetText(std::string_view text) {
  if (text_ == text) return;
  if (handle_ && detail::windowObserver) {
    std::string old = std::exchange(text_, std::string(text));
    ReportWindowChange(*this, WindowChange::Text, {.oldText = old});
  } else {
    text_.assign(text);  // in place: nobody asks for the text before
  }
  // A top-level window's text is its title, which the window system shows.
  if (IsTopLevel()) {
    detail::NotifyBackend(*this, WindowEvent::TitleChanged);
  } else {
    Invalidate();
  }
}

void Window::SetBounds(const Rect& r) {
  if (r == bounds_) return;
  const bool resized = r.width != bounds_.width || r.height != bounds_.height;
  // A child repaints where it was and where it goes; a top-level window only
  // when its size changes, as moving it changes nothing inside.
  if (!IsTopLevel()) Invalidate();
  bounds_ = r;
  if (IsTopLevel()) detail::NotifyBackend(*this, WindowEvent::Moved);
  OnBoundsChanged();
  if (!IsTopLevel() || resized) Invalidate();
  // A top-level window lays out its controls anew (a dialog the user resized).
  if (IsTopLevel() && resized && handle_ != 0)
    Send(handle_, msg::SizeChanged, 0, PackPoint({r.width, r.height}));
}

Point Window::OriginInTopLevel() const {
  Point p;
  for (const Window* w = this; w && !w->IsTopLevel(); w = w->parent_) {
    p.x += w->bounds_.x;
    p.y += w->bounds_.y;
  }
  return p;
}

Rect Window::BoundsInTopLevel() const {
  Point o = OriginInTopLevel();
  return {o.x, o.y, bounds_.width, bounds_.height};
}

void Window::SetStyle(uint32_t s) {
  const uint32_t keep = style::Visible | style::Disabled;
  const uint32_t before = style_;
  style_ = (style_ & keep) | (s & ~keep);
  if (handle_ && style_ != before) ReportWindowChange(*this, WindowChange::Style);
  Invalidate();
}

void Window::ModifyStyle(uint32_t remove, uint32_t add) {
  SetStyle((style_ & ~remove) | add);
}

void Window::Enable(bool enabled) {
  if (enabled == IsEnabled()) return;
  if (enabled) {
    style_ &= ~style::Disabled;
  } else {
    style_ |= style::Disabled;
  }
  if (handle_) Send(handle_, msg::EnableChanged, enabled ? 1 : 0);
  if (handle_) ReportWindowChange(*this, enabled ? WindowChange::Enabled : WindowChange::Disabled);
  if (IsTopLevel()) {
    detail::NotifyBackend(*this, enabled ? WindowEvent::Enabled : WindowEvent::Disabled);
  }
  // All of it: a list view shows a disabled window around it as its own state.
  Invalidate();
}

bool Window::IsEnabledInTree() const {
  for (const Window* w = this; w; w = w->parent_) {
    if (!w->IsEnabled()) return false;
    if (w->IsTopLevel()) break;
  }
  return true;
}

void Window::Show(bool visible) {
  if (visible == IsVisible()) return;
  // The window's own top-level must repaint where it was shown as well as where it is hidden.
  Invalidate();
  if (visible) {
    style_ |= style::Visible;
  } else {
    style_ &= ~style::Visible;
  }
  if (handle_) Send(handle_, msg::ShowChanged, visible ? 1 : 0);
  if (handle_) ReportWindowChange(*this, visible ? WindowChange::Shown : WindowChange::Hidden);
  if (IsTopLevel())
    detail::NotifyBackend(*this, visible ? WindowEvent::Shown : WindowEvent::Hidden);
  Invalidate();
}

bool Window::IsVisibleInTree() const {
  for (const Window* w = this; w; w = w->parent_) {
    if (!w->IsVisible()) return false;
    if (w->IsTopLevel()) break;
  }
  return true;
}

void Window::Invalidate() {
  Invalidate(ClientRect());
}

void Window::Invalidate(const Rect& area) {
  if (!handle_ || !IsVisible()) return;
  // Up to the top-level window: each ancestor clips, and a hidden one shows nothing.
  Rect r = area.Intersection(ClientRect());
  const Window* w = this;
  while (!w->IsTopLevel()) {
    const Window* parent = w->parent_;
    if (!parent || !parent->IsVisible()) return;
    r = r.Translated(w->bounds_.x, w->bounds_.y).Intersection(parent->ClientRect());
    w = parent;
  }
  if (!r.IsEmpty()) RequestPaint(w->handle_, r);
}

LResult Window::Dispatch(const Message& m) {
  // Counted down also when an exception leaves the procedure, so that the
  // window can still be freed.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(dispatchDepth_);
  LResult result = 0;
  bool answered = false;
  if (hook_) {
    // Copy: the hook may replace itself.
    MessageHook hook = hook_;
    if (auto r = hook(*this, m)) {
      result = *r;
      answered = true;
    }
  }
  if (!answered) result = HandleMessage(m);
  return result;
}

bool Window::TranslateKey(Window&, Key, Modifiers) {
  return false;
}

void Window::MoveFocusFromUnusable(Window&) {
  SetFocus(this);
}

LResult Window::NotifyParent(Notification code, NotifyEvent details) {
  if (!parent_ || !handle_) return 0;
  details.source = handle_;
  details.controlId = id_;
  details.code = code;
  return Send(parent_->handle_, msg::Notify, static_cast<WParam>(id_),
              reinterpret_cast<LParam>(&details));
}

void Window::SetDescription(std::string_view description) {
  if (description_ == description) return;
  description_.assign(description);
  if (handle_) ReportWindowChange(*this, WindowChange::Description);
}

ControlColors Window::QueryColors() {
  ControlColors colors;
  if (parent_ && handle_) {
    Send(parent_->handle_, msg::ColorRequest, reinterpret_cast<WParam>(&colors),
         static_cast<LParam>(handle_));
  }
  return colors;
}

LResult Window::HandleMessage(const Message& m) {
  switch (m.id) {
    case msg::Help:
      if (parent_ && !IsTopLevel()) return Send(parent_->handle_, m);
      return 0;
    case msg::SetFocus:
      if (AcceptsFocus()) {
        Invalidate();
        NotifyParent(Notification::FocusGained);
      }
      return 0;
    case msg::KillFocus:
      if (AcceptsFocus()) {
        Invalidate();
        NotifyEvent e;
        e.related = static_cast<WindowHandle>(m.wParam);
        NotifyParent(Notification::FocusLost, e);
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace csu::ui
