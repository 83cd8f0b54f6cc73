/*
 * Lets a test operate the user interface as a user would and read back what it shows. Steps are
 * functions passed to Invoke. During RunScenario the script has a thread of its own: Invoke stores
 * the function in pending_ and wakes the event loop, and IdleHook runs it on the UI thread when
 * the loop has nothing else to do. Otherwise Invoke calls it directly. mutex_ guards the fields
 * both threads use, and cv_ announces their changes. Input helpers queue events, while queries
 * copy values into the caller's locals.
 */
#include "ui/testing/Driver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/controls/TabControl.h"
#include "ui/core/Backend.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Timer.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/KeyboardNavigation.h"
#include "ui/render/Renderer.h"

namespace csu::ui::testing {

namespace {

// Searches depth first and never tests w itself, so a top-level window's own id is not found.
Window* FindIn(Window& w, int id, bool visibleOnly) {
  for (Window* c : w.Children()) {
    if (c->Id() == id && (!visibleOnly || c->IsVisibleInTree())) return c;
    if (Window* found = FindIn(*c, id, visibleOnly)) return found;
  }
  return nullptr;
}

// The control with this id in the active window (pages included); visible ones first.
Window* FindControl(int id) {
  // The active window leads, and the other visible ones follow from the back of TopLevelWindows().
  std::vector<Window*> tops;
  if (Window* a = ActiveWindow()) tops.push_back(a);
  std::vector<Window*> all = TopLevelWindows();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->IsVisible() && std::find(tops.begin(), tops.end(), *it) == tops.end())
      tops.push_back(*it);
  }
  // The pass for visible controls covers all windows before hidden ones are considered. When two
  // tab pages use the same id, the page on show wins.
  for (Window* top : tops) {
    if (Window* w = FindIn(*top, id, true)) return w;
  }
  for (Window* top : tops) {
    if (Window* w = FindIn(*top, id, false)) return w;
  }
  return nullptr;
}

Window* TargetTopLevel() {
  if (Window* a = ActiveWindow()) return a;
  std::vector<Window*> all = TopLevelWindows();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->IsVisible()) return *it;
  }
  return nullptr;
}

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. C3 A9 then becomes (3 << 6) |
    // 0x29 = 0xE9. A byte that cannot lead a sequence counts as one character of its own value.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

}  // namespace

Driver::Driver(std::chrono::milliseconds timeout) : timeout_(timeout) {
  // The damage check also covers dialogs a test runs without a presenter.
  const char* check = std::getenv("CAMSETUI_CHECK_DAMAGE");
  // A presenter installed earlier is kept; the headless one is added just when there is none.
  if (check && std::strcmp(check, "1") == 0 && !InstalledBackend()) {
    checkingPresenter_ = std::make_unique<HeadlessPresenter>();
    InstallBackend(checkingPresenter_.get());
  }
  services_.emplace(ServiceSet{.state = &state_});
  previousClock_ = InstallClock(&clock_);
  previousHook_ = EventLoop::SetIdleHook([this] { return IdleHook(); });
  SetAutomationAttached(true);
}

Driver::~Driver() {
  EventLoop::SetIdleHook(std::move(previousHook_));
  InstallClock(previousClock_);
  // Removes the backend only if it is still the one this object installed, so a later one stays in
  // place.
  if (checkingPresenter_ && InstalledBackend() == checkingPresenter_.get()) InstallBackend(nullptr);
  SetAutomationAttached(false);
  EventLoop::ClearEndAll();
  services_.reset();
}

// The calling thread becomes the UI thread and runs ui, while script runs on a second thread. Both
// must end before this returns. The result is false if any failure has been recorded on this
// Driver, including one from before the call.
bool Driver::RunScenario(const std::function<void()>& ui,
                         const std::function<void(Driver&)>& script) {
  {
    std::lock_guard lock(mutex_);
    scenario_ = true;
    uiFinished_ = false;
    // Set before the script thread starts, because Invoke compares against it to choose between a
    // direct call and a handover.
    uiThread_ = std::this_thread::get_id();
  }
  std::thread scriptThread([&] {
    script(*this);
    std::unique_lock lock(mutex_);
    // The UI code must come back once the script is done; otherwise end its loops.
    if (!cv_.wait_for(lock, timeout_, [&] { return uiFinished_; })) {
      // Fail and Abort lock mutex_ themselves, so it has to be released first.
      lock.unlock();
      Fail("the UI code did not return after the script ended");
      Abort();
    }
  });
  ui();
  {
    std::lock_guard lock(mutex_);
    // Wakes the script thread wherever it waits: at its end, or inside Invoke, which then stops
    // waiting for a loop that no longer runs.
    uiFinished_ = true;
    cv_.notify_all();
  }
  // The script may still be going after ui has returned; its further steps fail in Invoke instead
  // of waiting.
  scriptThread.join();
  {
    std::lock_guard lock(mutex_);
    scenario_ = false;
    pending_ = nullptr;
  }
  return !Failed();
}

// Runs on the UI thread when the loop is idle. It returns true after running an action or ending
// the loops, and false when nothing was pending.
bool Driver::IdleHook() {
  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    // Abort may be called from the script thread, so ending the loops is left to this hook.
    // endAllRequested_ makes sure it is asked for once.
    if (aborted_ && !endAllRequested_) {
      endAllRequested_ = true;
      pending_ = nullptr;
      cv_.notify_all();
      EventLoop::EndAll();
      return true;
    }
    if (!pending_) {
      // Counts the passes that found nothing to do, which is how Invoke learns that the effects of
      // an action have settled.
      ++idleSeen_;
      cv_.notify_all();
      return false;
    }
    action = std::move(pending_);
    pending_ = nullptr;
    // Tells Invoke that the action has begun and can no longer be dropped. The lock is released
    // while it runs, since the action may use Driver methods that take it.
    actionRunning_ = true;
  }
  action();
  {
    std::lock_guard lock(mutex_);
    actionRunning_ = false;
    done_ = requested_;
    // Invoke waits for a count above this one: if it is 7 here, an idle pass that makes it 8 shows
    // that the input queued by the action has been worked off.
    idleAtDone_ = idleSeen_;
    cv_.notify_all();
  }
  return true;
}

// Runs the action on the UI thread and returns true once it has completed, and with waitIdleAfter
// once the loop has also gone idle again. It gives false after an abort, a timeout or the return
// of the UI code. The action may refer to the caller's locals, because this never returns while it
// is running or still pending.
bool Driver::Invoke(const std::function<void()>& action, bool waitIdleAfter, std::string_view what,
                    bool uiMayReturn) {
  bool direct;
  {
    std::lock_guard lock(mutex_);
    if (aborted_) return false;
    // On the UI thread a handover would wait for the very loop that it blocks, so the action is
    // called directly there.
    direct = !scenario_ || std::this_thread::get_id() == uiThread_;
  }
  if (direct) {
    // Works off what is already queued, so that the action sees the state after earlier input.
    EventLoop::RunUntilIdle();
    action();
    if (waitIdleAfter) EventLoop::RunUntilIdle();
    return true;
  }
  std::unique_lock lock(mutex_);
  if (uiFinished_) {
    lock.unlock();
    // A wait that the UI code's return answers may find it returned already.
    if (!uiMayReturn) Fail("the UI code had returned before: " + std::string(what));
    return false;
  }
  pending_ = action;
  // The ticket tells this request from earlier ones: done_ reaches its number only after this
  // action has run.
  uint64_t ticket = ++requested_;
  EventLoop::Wake();
  bool ok = cv_.wait_for(lock, timeout_, [&] {
    if (aborted_ || uiFinished_) return true;
    return done_ >= ticket && (!waitIdleAfter || idleSeen_ > idleAtDone_);
  });
  bool completed = done_ >= ticket;
  if (!completed && pending_) pending_ = nullptr;  // never ran: drop it
  // An action already running refers to the caller's data: let it finish.
  cv_.wait(lock, [&] { return !actionRunning_; });
  // Read again, because an action that was running at the timeout may have completed during the
  // wait above.
  completed = done_ >= ticket;
  bool aborted = aborted_;
  bool finished = uiFinished_;
  lock.unlock();
  if (aborted) return false;
  // Applies even if the action itself completed but the loop did not become idle in time. The
  // abort ends the UI loops, so that RunScenario can return instead of waiting for them.
  if (!ok) {
    Fail("timed out: " + std::string(what));
    Abort();
    return false;
  }
  if (!completed) {
    if (finished && !uiMayReturn) Fail("the UI code returned during: " + std::string(what));
    return false;
  }
  return true;
}

// Only sets the flag and wakes the loop; IdleHook does the rest on the UI thread. Invoke refuses
// further steps from here on.
void Driver::Abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  EventLoop::Wake();
}

void Driver::Fail(std::string what) {
  std::lock_guard lock(mutex_);
  failures_.push_back(std::move(what));
}

bool Driver::Failed() const {
  std::lock_guard lock(mutex_);
  return !failures_.empty();
}

std::vector<std::string> Driver::Failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

void Driver::OnUiThread(const std::function<void()>& fn) {
  Invoke(fn, true, "a step on the UI thread");
}

// Polls the condition on the UI thread until it holds or the timeout has passed. The condition is
// tried before the deadline is looked at, so it is evaluated at least once even with a timeout of
// zero.
bool Driver::WaitUntil(const std::function<bool()>& condition, std::string_view what) {
  auto deadline = std::chrono::steady_clock::now() + timeout_;
  for (;;) {
    bool holds = false;
    if (!Invoke([&] { holds = condition(); }, false, what)) return false;
    if (holds) return true;
    bool direct;
    {
      std::lock_guard lock(mutex_);
      direct = !scenario_;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      Fail("still waiting: " + std::string(what));
      // Without a scenario there is no UI code on another thread to stop, so the failure is just
      // recorded.
      if (!direct) Abort();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

WindowHandle Driver::WaitForWindow(std::string_view title) {
  auto deadline = std::chrono::steady_clock::now() + timeout_;
  for (;;) {
    WindowHandle found = 0;
    if (!Invoke(
            [&] {
              for (Window* w : TopLevelWindows()) {
                // The search does not stop at a match, so of several visible windows with this
                // title the last one in the list is returned.
                if (w->IsVisible() && w->Text() == title) found = w->Handle();
              }
            },
            false, "wait for a window")) {
      return 0;
    }
    if (found) return found;
    bool direct;
    {
      std::lock_guard lock(mutex_);
      direct = !scenario_;
    }
    // Without a scenario, Invoke has just run the loop until idle on this thread, so a missing
    // window is reported at once rather than polled for.
    if (direct || std::chrono::steady_clock::now() > deadline) {
      Fail("no window titled \"" + std::string(title) + "\" appeared");
      if (!direct) Abort();
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool Driver::WaitForWindowGone(std::string_view title) {
  auto deadline = std::chrono::steady_clock::now() + timeout_;
  for (;;) {
    bool present = false;
    bool finished;
    {
      std::lock_guard lock(mutex_);
      finished = uiFinished_;
    }
    // Once the UI code has returned, the window counts as closed.
    if (finished) return true;
    if (!Invoke(
            [&] {
              for (Window* w : TopLevelWindows()) {
                if (w->IsVisible() && w->Text() == title) present = true;
              }
            },
            false, "wait for a window to close", true)) {
      // Invoke may have failed because the UI code returned in the meantime, which is what the
      // caller waits for. An abort is not a success.
      std::lock_guard lock(mutex_);
      return uiFinished_ && !aborted_;
    }
    if (!present) return true;
    if (std::chrono::steady_clock::now() > deadline) {
      Fail("the window titled \"" + std::string(title) + "\" did not close");
      Abort();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string Driver::ActiveTitle() {
  std::string title;
  Invoke(
      [&] {
        if (Window* a = ActiveWindow()) title = a->Text();
      },
      false, "read the active title");
  return title;
}

WindowHandle Driver::ActiveWindowHandle() {
  WindowHandle h = 0;
  Invoke(
      [&] {
        if (Window* a = ActiveWindow()) h = a->Handle();
      },
      false, "read the active window");
  return h;
}

// Finds the control and runs act in the same step on the UI thread, so the window cannot go away
// in between. `what` names the step in timeout messages, and `purpose` ends the sentence "no
// control 5 to ...".
bool Driver::OnControl(int controlId, std::string_view what, std::string_view purpose,
                       const std::function<void(Window&)>& act) {
  bool found = false;
  const bool ok = Invoke(
      [&] {
        if (Window* c = FindControl(controlId)) {
          found = true;
          act(*c);
        }
      },
      true, what);
  // Reported just when the step itself went through; if Invoke failed, the search may never have
  // run.
  if (ok && !found) Fail("no control " + std::to_string(controlId) + " to " + std::string(purpose));
  return ok && found;
}

bool Driver::ClickControl(int controlId, std::optional<Point> point, int clickCount,
                          std::string_view what) {
  return OnControl(controlId, what, what, [&](Window& c) {
    Rect r = c.BoundsInTopLevel();
    // Events carry positions within the top-level window, so the control's origin is added: point
    // (5, 5) in a control at (40, 60) becomes (45, 65).
    Point p = point ? Point{r.x + point->x, r.y + point->y} : r.Center();
    WindowHandle top = c.TopLevel()->Handle();
    InputEvent e;
    e.window = top;
    e.position = p;
    e.kind = InputKind::MouseMove;
    QueueInput(e);
    // A double click sends press and release with count 1, then both again with count 2.
    for (int i = 1; i <= clickCount; ++i) {
      e.kind = InputKind::MouseDown;
      e.clickCount = i;
      QueueInput(e);
      e.kind = InputKind::MouseUp;
      QueueInput(e);
    }
  });
}

bool Driver::Click(int controlId) {
  return ClickControl(controlId, std::nullopt, 1, "click");
}
bool Driver::DoubleClick(int controlId) {
  return ClickControl(controlId, std::nullopt, 2, "double-click");
}
bool Driver::ClickAt(int controlId, Point point) {
  return ClickControl(controlId, point, 1, "click");
}

bool Driver::Hover(int controlId, Point point) {
  return OnControl(controlId, "hover", "hover", [&](Window& c) {
    Rect r = c.BoundsInTopLevel();
    InputEvent e;
    e.kind = InputKind::MouseMove;
    e.window = c.TopLevel()->Handle();
    // A negative x asks for the control's centre, whatever y is.
    e.position = point.x < 0 ? r.Center() : Point{r.x + point.x, r.y + point.y};
    QueueInput(e);
  });
}

bool Driver::Wheel(int controlId, int notches, Modifiers mods) {
  return OnControl(controlId, "turn the wheel", "scroll", [&](Window& c) {
    InputEvent e;
    e.kind = InputKind::Wheel;
    e.window = c.TopLevel()->Handle();
    e.position = c.BoundsInTopLevel().Center();
    e.wheel = notches;
    e.modifiers = mods;
    QueueInput(e);
  });
}

bool Driver::Drag(int controlId, Point from, Point to) {
  return OnControl(controlId, "drag", "drag on", [&](Window& c) {
    const Rect r = c.BoundsInTopLevel();
    InputEvent e;
    e.window = c.TopLevel()->Handle();
    e.position = {r.x + from.x, r.y + from.y};
    // The pointer reaches the start before the button goes down, then jumps to the end in one move
    // before the release.
    for (InputKind kind : {InputKind::MouseMove, InputKind::MouseDown}) {
      e.kind = kind;
      QueueInput(e);
    }
    e.position = {r.x + to.x, r.y + to.y};
    for (InputKind kind : {InputKind::MouseMove, InputKind::MouseUp}) {
      e.kind = kind;
      QueueInput(e);
    }
  });
}

bool Driver::Type(std::string_view text) {
  // Each character is a step of its own that waits for idle, so in "a\tb" the Tab has moved the
  // focus before 'b' is sent. Typing stops at the first step that fails.
  for (char32_t c : DecodeUtf8(text)) {
    bool ok;
    // Tab and newline go out as key presses; other characters are sent as Char events without a
    // key press or release.
    if (c == U'\t' || c == U'\n') {
      ok = PressKey(c == U'\t' ? Key::Tab : Key::Enter);
    } else {
      ok = Invoke(
          [&] {
            Window* top = TargetTopLevel();
            InputEvent e;
            e.kind = InputKind::Char;
            e.window = top ? top->Handle() : 0;
            e.codepoint = c;
            QueueInput(e);
          },
          true, "type");
    }
    if (!ok) return false;
  }
  return true;
}

bool Driver::PressKey(Key key, Modifiers mods) {
  return Invoke(
      [&] {
        Window* top = TargetTopLevel();
        InputEvent e;
        e.window = top ? top->Handle() : 0;
        e.key = key;
        e.modifiers = mods;
        e.kind = InputKind::KeyDown;
        QueueInput(e);
        // As a keyboard does, the space bar types its character between press and release.
        if (key == Key::Space && !HasModifier(mods, Modifiers::Control) &&
            !HasModifier(mods, Modifiers::Alt)) {
          e.kind = InputKind::Char;
          e.codepoint = U' ';
          QueueInput(e);
        }
        e.kind = InputKind::KeyUp;
        e.codepoint = 0;
        QueueInput(e);
      },
      true, "press a key");
}

// Works in two steps: the first finds the kind of list and the item's place, the second clicks
// there. Nothing is clicked when the control is no list or the index is out of range.
bool Driver::ChooseItem(int controlId, int index, int clickCount) {
  enum class Kind { None, List, Combo, Tab, Rows } kind = Kind::None;
  Point at;
  bool valid = false;
  Invoke(
      [&] {
        Window* c = FindControl(controlId);
        if (auto* l = dynamic_cast<ListBox*>(c)) {
          kind = Kind::List;
          valid = index >= 0 && index < l->Count();
          // Scrolling the item into view stands in for the user's scrolling.
          if (valid) l->EnsureVisible(index);
          // Also computed for an index out of range, but the point is then dropped by the check on
          // valid.
          at = l->ItemRect(index).Center();
        } else if (auto* b = dynamic_cast<ComboBox*>(c)) {
          kind = Kind::Combo;
          valid = index >= 0 && index < b->Count();
          at = b->DropItemRect(index).Center();
        } else if (auto* t = dynamic_cast<TabControl*>(c)) {
          kind = Kind::Tab;
          valid = index >= 0 && index < t->Count();
          at = t->ItemRect(index).Center();
        } else if (auto* v = dynamic_cast<ListView*>(c)) {
          kind = Kind::Rows;
          valid = index >= 0 && index < v->RowCount();
          if (valid) v->EnsureVisible(index);
          at = v->RowRect(index).Center();
        }
      },
      false, "find a list");
  if (kind == Kind::None || !valid) {
    Fail("no item " + std::to_string(index) + " in control " + std::to_string(controlId));
    return false;
  }
  // A combo box takes one click to drop its list and one on the item, whatever clickCount says.
  if (kind == Kind::Combo && !Click(controlId)) return false;
  return ClickControl(controlId, at, kind == Kind::Combo ? 1 : clickCount, "choose an item");
}

bool Driver::CloseActiveWindow() {
  return Invoke(
      [&] {
        Window* top = TargetTopLevel();
        if (!top) return;
        InputEvent e;
        e.kind = InputKind::Close;
        e.window = top->Handle();
        QueueInput(e);
      },
      true, "close the window");
}

bool Driver::ResizeActiveWindow(Size clientSize) {
  return Invoke(
      [&] {
        Window* top = TargetTopLevel();
        if (!top) return;
        InputEvent e;
        e.kind = InputKind::Resize;
        e.window = top->Handle();
        e.size = clientSize;
        QueueInput(e);
      },
      true, "resize the window");
}

bool Driver::Focus(int controlId) {
  return OnControl(controlId, "focus", "focus", [&](Window& c) {
    // Run from the loop, not from here: losing the focus may open a modal dialog.
    EventLoop::PostTask([h = c.Handle()] {
      // Looked up by handle, because the window may have been destroyed before the task runs.
      Window* w = FromHandle(h);
      if (!w) return;
      SetFocus(w);
      if (auto* e = dynamic_cast<Edit*>(w)) e->SelectAll();
    });
  });
}

// Moves the test clock forward on the UI thread. With a timer every 30 ms and an advance of 100
// from 0, it stops at 30, 60 and 90 and then at 100. The limit on rounds ends an advance whose
// timers keep setting new deadlines.
bool Driver::AdvanceClock(std::chrono::milliseconds by) {
  const Milliseconds target = clock_.Now() + by;
  // Step from deadline to deadline so that every timer fires as often as it would in real time.
  for (int guard = 0; guard < 1000000; ++guard) {
    std::optional<Milliseconds> next;
    if (!Invoke([&] { next = NextTimerDeadline(); }, false, "read the timers")) return false;
    Milliseconds now = clock_.Now();
    // A deadline that is due but did not fire (no loop ran it) is not waited for again.
    bool step = next && *next <= target && *next > now;
    Milliseconds to = step ? *next : target;
    // Waits for idle so that timers now due have fired, and perhaps set new deadlines, before the
    // next one is read.
    if (!Invoke([&] { clock_.Set(to); }, true, "advance the clock")) return false;
    if (!step) return true;
  }
  Fail("the timers kept firing while the clock advanced");
  return false;
}

// Finds hidden controls as well; IsVisible tells whether one is on show.
bool Driver::Exists(int controlId) {
  bool found = false;
  Invoke([&] { found = FindControl(controlId) != nullptr; }, false, "find a control");
  return found;
}

// A missing control gives an empty text and records no failure, so a test that must tell the two
// apart asks Exists first.
std::string Driver::Text(int controlId) {
  std::string text;
  Invoke(
      [&] {
        if (Window* c = FindControl(controlId)) text = c->Text();
      },
      false, "read a text");
  return text;
}

bool Driver::IsEnabled(int controlId) {
  bool on = false;
  Invoke(
      [&] {
        if (Window* c = FindControl(controlId)) on = c->IsEnabledInTree();
      },
      false, "read enabled");
  return on;
}

bool Driver::IsVisible(int controlId) {
  bool on = false;
  Invoke(
      [&] {
        if (Window* c = FindControl(controlId)) on = c->IsVisibleInTree();
      },
      false, "read visible");
  return on;
}

CheckState Driver::Check(int controlId) {
  // Also the answer when the control is missing or no button.
  CheckState s = CheckState::Unchecked;
  Invoke(
      [&] {
        if (auto* b = dynamic_cast<Button*>(FindControl(controlId))) s = b->Check();
      },
      false, "read a check");
  return s;
}

int Driver::Selection(int controlId) {
  // Stays -1 when the control is missing or is none of the four list kinds.
  int sel = -1;
  Invoke(
      [&] {
        Window* c = FindControl(controlId);
        if (auto* l = dynamic_cast<ListBox*>(c)) sel = l->Selection();
        if (auto* b = dynamic_cast<ComboBox*>(c)) sel = b->Selection();
        if (auto* t = dynamic_cast<TabControl*>(c)) sel = t->Selection();
        if (auto* v = dynamic_cast<ListView*>(c)) sel = v->Selection();
      },
      false, "read a selection");
  return sel;
}

int Driver::ItemCount(int controlId) {
  // -1 tells a missing control from a list with no items, which gives 0.
  int n = -1;
  Invoke(
      [&] {
        Window* c = FindControl(controlId);
        if (auto* l = dynamic_cast<ListBox*>(c)) n = l->Count();
        if (auto* b = dynamic_cast<ComboBox*>(c)) n = b->Count();
        if (auto* t = dynamic_cast<TabControl*>(c)) n = t->Count();
        if (auto* v = dynamic_cast<ListView*>(c)) n = v->RowCount();
      },
      false, "read an item count");
  return n;
}

std::string Driver::ItemText(int controlId, int index) {
  std::string text;
  Invoke(
      [&] {
        Window* c = FindControl(controlId);
        if (auto* l = dynamic_cast<ListBox*>(c)) text = l->ItemText(index);
        if (auto* b = dynamic_cast<ComboBox*>(c)) text = b->ItemText(index);
        if (auto* t = dynamic_cast<TabControl*>(c); t && t->ItemAt(index))
          text = t->ItemAt(index)->text;
        // A list view answers with the text of its first column; CellText reaches the others.
        if (auto* v = dynamic_cast<ListView*>(c)) text = v->CellText(index, 0);
      },
      false, "read an item");
  return text;
}

std::string Driver::CellText(int controlId, int row, int column) {
  std::string text;
  Invoke(
      [&] {
        if (auto* v = dynamic_cast<ListView*>(FindControl(controlId)))
          text = v->CellText(row, column);
      },
      false, "read a cell");
  return text;
}

int Driver::FocusedId() {
  int id = 0;
  Invoke(
      [&] {
        if (Window* f = FocusedWindow()) id = f->Id();
      },
      false, "read the focus");
  return id;
}

WindowHandle Driver::ControlHandle(int controlId) {
  WindowHandle h = 0;
  Invoke(
      [&] {
        if (Window* c = FindControl(controlId)) h = c->Handle();
      },
      false, "find a control");
  return h;
}

// Paints the whole top-level window and cuts the control's rectangle out of it, so the picture
// also has what lies behind or over the control there. A missing control gives a default-made
// Bitmap.
Bitmap Driver::ControlImage(int controlId) {
  Bitmap image;
  Invoke(
      [&] {
        Window* c = FindControl(controlId);
        if (!c) return;
        Bitmap frame;
        render::PaintTopLevel(*c->TopLevel(), frame);
        const Rect r = c->BoundsInTopLevel();
        // A negative width or height becomes an empty image.
        image.Reset(std::max(0, r.width), std::max(0, r.height));
        for (int y = 0; y < image.Height(); ++y) {
          for (int x = 0; x < image.Width(); ++x) {
            // Parts of the control beyond the window's edge are not copied, as the frame has no
            // pixels there.
            if (frame.Contains(r.x + x, r.y + y)) image.Set(x, y, frame.At(r.x + x, r.y + y));
          }
        }
      },
      false, "read a control's image");
  return image;
}

// Compares the picture's opaque pixels exactly with the shot at the given offset. Pixels that are
// not opaque are skipped, since the background shows in their colour.
bool ShowsPicture(const Bitmap& shot, const Bitmap& picture, Point at) {
  // Without this test an empty picture would match everywhere, because the loops would find
  // nothing to compare.
  if (picture.IsEmpty()) return false;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Color p = picture.At(x, y);
      if (!p.IsOpaque()) continue;
      // An opaque pixel that falls outside the shot counts as a mismatch, so a picture cut off at
      // the edge is not found.
      if (!shot.Contains(at.x + x, at.y + y) || shot.At(at.x + x, at.y + y) != p) return false;
    }
  }
  return true;
}

}  // namespace csu::ui::testing
