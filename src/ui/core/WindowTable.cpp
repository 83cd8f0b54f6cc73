#include "ui/core/WindowTable.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>

#include "ui/core/CoreState.h"
#include "ui/core/Faults.h"
#include "ui/core/Messaging.h"
#include "ui/core/ProcessResources.h"
#include "ui/core/WindowObserver.h"

namespace csu::ui {

namespace detail {

CoreState& State() {
  // Posts may come from other threads at any time: the state lives until the
  // process's resources are released, and then only if no window is left.
  static CoreState* state = [] {
    auto* made = new CoreState();
    KeepUntilRelease(made, [](void* object) {
      auto* s = static_cast<CoreState*>(object);
      if (s->liveCount != 0) return;
      if (s->wakeFd >= 0) close(s->wakeFd);
      delete s;
    });
    return made;
  }();
  return *state;
}

// A window has no handle until Create registers it, so changes made to it before then are not
// reported one by one; a top-level window is announced by Created instead.
void NotifyBackend(const Window& w, WindowEvent event) {
  if (!w.Handle()) return;
  if (Backend* b = InstalledBackend()) b->OnWindowEvent(w.Handle(), event);
}

}  // namespace detail

class WindowTable {
 public:
  static Window* Create(std::unique_ptr<Window> window, Window* parent) {
    auto& s = detail::State();
    if (!window || ShouldFail(Fault::WindowCreation)) return nullptr;
    // The table changes on the UI thread alone, where this runs: it is read
    // without the lock that other threads' reads take.
    if (parent && !detail::LookUp(s, parent->handle_)) return nullptr;
    Window* w = window.get();
    {
      std::lock_guard lock(s.tableMutex);
      uint32_t index = 0;
      if (s.freedSlots.size() > detail::kFreedSlotsKept) {
        index = s.freedSlots.front();
        s.freedSlots.pop_front();
      } else if (s.slots.size() < detail::kSlotMask) {
        index = static_cast<uint32_t>(s.slots.size());
        s.slots.emplace_back();
      } else {
        return nullptr;  // a million windows alive at once
      }
      detail::WindowSlot& slot = s.slots[index];
      slot.generation = (slot.generation + 1) & detail::kGenerationMask;
      slot.window = w;
      w->handle_ = slot.generation << detail::kSlotBits | (index + 1);
      ++s.liveCount;
    }
    w->parent_ = parent;
    if (parent) {
      if (!w->IsTopLevel()) parent->childOrder_.push_back(w);
      parent->owned_.push_back(std::move(window));
    } else {
      w->style_ |= style::TopLevel;
      s.roots.push_back(std::move(window));
    }
    if (w->IsTopLevel()) detail::NotifyBackend(*w, WindowEvent::Created);
    Send(w->handle_, msg::Create);
    if (!detail::LookUp(s, w->handle_)) return nullptr;
    ReportWindowChange(*w, WindowChange::Created);
    w->Invalidate();  // a window made visible shows from the next painting pass
    return w;
  }

  static bool Destroy(WindowHandle h) {
    Window* w = FromHandle(h);
    if (!w || w->destroyed_) return false;
    ReportWindowChange(*w, WindowChange::Destroying);
    // What lay beneath a child shows again where it was.
    if (!w->IsTopLevel()) w->Invalidate();
    SendDestroy(*w);
    Unregister(*w);
    std::unique_ptr<Window> holder = Detach(*w);
    if (holder) detail::State().graveyard.push_back(std::move(holder));
    CollectDestroyedWindows();
    return true;
  }

  static void Collect() {
    auto& g = detail::State().graveyard;
    for (std::size_t i = 0; i < g.size();) {
      if (IsBusy(*g[i])) {
        ++i;
      } else {
        // Taken out of the list before it is deleted, as a destructor may destroy further windows
        // and so come back into Collect. The index moves on only past busy windows.
        std::unique_ptr<Window> dead = std::move(g[i]);
        g.erase(g.begin() + static_cast<std::ptrdiff_t>(i));
        dead.reset();
      }
    }
  }

  // A window under a modal dialog (its top level disabled) cannot take the
  // keys now: it is where the focus goes back when its window is active again.
  static void RequestFocus(Window* w) {
    if (w && !w->TopLevel()->IsEnabled()) {
      w->TopLevel()->lastFocus_ = w->handle_;
      return;
    }
    SetFocusTo(w);
  }

  static void SetFocusTo(Window* w) {
    auto& s = detail::State();
    WindowHandle next = w ? w->handle_ : 0;
    if (next == s.focus) return;
    WindowHandle old = s.focus;
    s.focus = next;
    if (w) w->TopLevel()->lastFocus_ = next;
    // Both look different now, whatever their procedures do with the messages.
    if (Window* was = FromHandle(old)) was->Invalidate();
    if (w) w->Invalidate();
    if (old) Send(old, msg::KillFocus, next);
    if (next && s.focus == next) Send(next, msg::SetFocus, old);
    // Where the focus settled, once the windows' own handlers are done with it.
    if (s.focus == next) {
      if (Window* now = FromHandle(next)) {
        ReportWindowChange(*now, WindowChange::Focused);
      } else if (Window* was = FromHandle(old)) {
        ReportWindowChange(*was, WindowChange::Unfocused);
      }
    }
  }

  static void ActivateWindow(Window* top) {
    auto& s = detail::State();
    WindowHandle h = top ? top->handle_ : 0;
    WindowHandle old = s.active;
    if (h != old) {
      s.active = h;
      if (old) Send(old, msg::Activate, 0);
      if (Window* was = FromHandle(old)) ReportWindowChange(*was, WindowChange::Deactivated);
      if (top) {
        detail::NotifyBackend(*top, WindowEvent::Activated);
        Send(h, msg::Activate, 1);
        if (IsWindow(h)) ReportWindowChange(*top, WindowChange::Activated);
      }
    }
    if (!top) return;
    Window* restore = FromHandle(top->lastFocus_);
    Window* focus = FromHandle(s.focus);
    if (restore && restore->IsDescendantOf(top) && !(focus && focus->IsDescendantOf(top))) {
      SetFocusTo(restore);
    }
  }

 private:
  // Looks through the whole subtree, because deleting a window deletes everything it owns,
  // including a child whose procedure is still running.
  static bool IsBusy(const Window& w) {
    if (w.dispatchDepth_ > 0) return true;
    for (const auto& c : w.owned_) {
      if (IsBusy(*c)) return true;
    }
    return false;
  }

  static void SendDestroy(Window& w) {
    w.destroyed_ = true;
    Send(w.handle_, msg::Destroy);
    // Copy: handlers may destroy further windows.
    std::vector<Window*> kids;
    kids.reserve(w.owned_.size());
    for (const auto& c : w.owned_) kids.push_back(c.get());
    for (Window* c : kids) {
      if (!c->destroyed_) SendDestroy(*c);
    }
  }

  static void Unregister(Window& w) {
    auto& s = detail::State();
    for (const auto& c : w.owned_) {
      if (c->handle_ && FromHandle(c->handle_) == c.get()) Unregister(*c);
    }
    detail::KillTimersOf(w.handle_);
    detail::ForgetPopupOf(w);
    if (s.focus == w.handle_) s.focus = 0;
    if (s.capture == w.handle_) s.capture = 0;
    if (s.hover == w.handle_) s.hover = 0;
    if (s.active == w.handle_) s.active = 0;
    if (w.IsTopLevel()) detail::NotifyBackend(w, WindowEvent::Destroyed);
    std::lock_guard lock(s.tableMutex);
    const uint32_t index = (w.handle_ & detail::kSlotMask) - 1;
    s.slots[index].window = nullptr;
    s.freedSlots.push_back(index);
    --s.liveCount;
  }

  static std::unique_ptr<Window> Detach(Window& w) {
    auto& s = detail::State();
    auto& list = w.parent_ ? w.parent_->owned_ : s.roots;
    if (w.parent_) {
      auto& order = w.parent_->childOrder_;
      // The raw pointer has to leave childOrder_ together with the owning one, or it would dangle.
      // For an owned top-level window this removes nothing, since it was not put there.
      order.erase(std::remove(order.begin(), order.end(), &w), order.end());
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == &w) {
        std::unique_ptr<Window> holder = std::move(*it);
        list.erase(it);
        return holder;
      }
    }
    return nullptr;
  }
};

WindowObserver* InstallWindowObserver(WindowObserver* observer) {
  WindowObserver* previous = detail::windowObserver;
  detail::windowObserver = observer;
  return previous;
}

Window* CreateWindow(std::unique_ptr<Window> window, Window* parent) {
  return WindowTable::Create(std::move(window), parent);
}

bool DestroyWindow(WindowHandle handle) {
  return WindowTable::Destroy(handle);
}

void CollectDestroyedWindows() {
  WindowTable::Collect();
}

Window* FromHandle(WindowHandle handle) {
  // The table only changes on the UI thread, so the UI thread reads it unlocked.
  auto& s = detail::State();
  return detail::LookUp(s, handle);
}

bool IsWindow(WindowHandle handle) {
  auto& s = detail::State();
  // Locked, unlike FromHandle: another thread may ask while Create is growing the table.
  std::lock_guard lock(s.tableMutex);
  return detail::LookUp(s, handle) != nullptr;
}

namespace {
// Lists an owner before the windows it owns.
void CollectTopLevels(Window* w, std::vector<Window*>& out) {
  out.push_back(w);
  for (Window* o : w->Owned()) CollectTopLevels(o, out);
}
}  // namespace

std::vector<Window*> TopLevelWindows() {
  std::vector<Window*> out;
  for (const auto& root : detail::State().roots) CollectTopLevels(root.get(), out);
  return out;
}

std::size_t WindowCount() {
  return detail::State().liveCount;
}

void SetFocus(Window* window) {
  WindowTable::RequestFocus(window);
}
Window* FocusedWindow() {
  return FromHandle(detail::State().focus);
}

void detail::KeepFocusUsable() {
  static bool moving = false;  // the move runs focus handlers, which may run loops
  Window* focus = FocusedWindow();
  if (moving || !focus || focus->IsTopLevel()) return;
  Window* top = focus->TopLevel();
  // Under a modal dialog, or hidden as it closes: its focus waits.
  if (!top->IsEnabled() || !top->IsVisible()) return;
  if (focus->IsEnabledInTree() && focus->IsVisibleInTree()) return;
  moving = true;
  top->MoveFocusFromUnusable(*focus);
  moving = false;
}

void Activate(Window* topLevel) {
  // A control may be passed too; its top-level window is the one activated.
  WindowTable::ActivateWindow(topLevel ? topLevel->TopLevel() : nullptr);
}
Window* ActiveWindow() {
  return FromHandle(detail::State().active);
}

void SetCapture(Window* window) {
  auto& s = detail::State();
  WindowHandle next = window ? window->Handle() : 0;
  WindowHandle old = s.capture;
  // Changed before CaptureLost goes out, so the loser's handler sees the new holder. Setting the
  // same window again sends nothing.
  s.capture = next;
  if (old && old != next) Send(old, msg::CaptureLost);
}
void ReleaseCapture() {
  SetCapture(nullptr);
}
Window* CaptureWindow() {
  return FromHandle(detail::State().capture);
}

}  // namespace csu::ui
