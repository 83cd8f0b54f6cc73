#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ui/controls/Button.h"
#include "ui/core/Clock.h"
#include "ui/core/Input.h"
#include "ui/core/Types.h"
#include "ui/display/HeadlessPresenter.h"
#include "ui/graphics/Bitmap.h"
#include "ui/system/Services.h"
#include "ui/testing/MemoryStateStore.h"

namespace csu::ui::testing {

// Scripts a user for black-box tests. Every action goes through the same input
// path a user's would (hit-testing, focus, keyboard rules) and returns after the
// UI thread has handled all its consequences and is idle again.
//
// Two ways to use it:
//  - RunScenario: the UI code (ShowCamSetUI, a modal dialog) runs on the calling
//    thread, the script on a second thread; each driver call waits for the UI
//    thread to be idle inside whatever modal loop it is in.
//  - Direct: on the UI thread with no loop running (modeless windows in a unit
//    test); each call pumps the loop until idle. Do not open modal dialogs this way.
//
// Controls are looked up by id in the active top-level window (the innermost
// modal dialog), searching its pages too; visible controls win.
// Every wait is bounded by the timeout; a timeout records a failure, ends all
// modal loops so that the UI code returns, and makes later calls fail at once.
class Driver {
 public:
  explicit Driver(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // The virtual clock the driver installed for timers.
  VirtualClock& Clock() { return clock_; }

  // Runs ui on this thread and script(driver) on a second thread. Returns true
  // when both finished and no failure was recorded.
  bool RunScenario(const std::function<void()>& ui, const std::function<void(Driver&)>& script);

  // Waits until a visible top-level window with this title is active; its handle or 0.
  WindowHandle WaitForWindow(std::string_view title);
  // Waits until no visible top-level window has this title.
  bool WaitForWindowGone(std::string_view title);
  // The active top-level window's title ("" when none).
  std::string ActiveTitle();
  WindowHandle ActiveWindowHandle();

  // Mouse down and up at the centre of the control (through hit-testing).
  bool Click(int controlId);
  bool DoubleClick(int controlId);
  // Click at a point of the control (its own coordinates).
  bool ClickAt(int controlId, Point point);
  bool Hover(int controlId, Point point = {-1, -1});
  // Turns the mouse wheel over the control (notches > 0: up), with the keys
  // held (Shift turns it sideways).
  bool Wheel(int controlId, int notches, Modifiers mods = Modifiers::None);
  // Presses the mouse at a point of the control, moves it to another (its
  // own coordinates, which may lie outside it) and releases it there.
  bool Drag(int controlId, Point from, Point to);
  // Characters to the focused window, one Char event each (UTF-8 text).
  bool Type(std::string_view text);
  // Key down and up, to the active window; Space types ' ' in between.
  bool PressKey(Key key, Modifiers mods = Modifiers::None);
  // Picks item `index` of a list box, drop-down list, tab control or list view by clicking it.
  // clickCount 2 double-clicks it (list boxes and rows).
  bool ChooseItem(int controlId, int index, int clickCount = 1);
  // The close box of the active top-level window.
  bool CloseActiveWindow();
  // Resizes the active window's client area as a user dragging its frame
  // would (a window without style::Sizable keeps its size).
  bool ResizeActiveWindow(Size clientSize);
  bool Focus(int controlId);  // clicks nothing: moves the focus as Tab would
  // Moves the virtual clock forward, firing every timer at each of its deadlines.
  bool AdvanceClock(std::chrono::milliseconds by);

  // State of a control (empty / false / -1 when it is not found).
  bool Exists(int controlId);
  std::string Text(int controlId);
  bool IsEnabled(int controlId);
  bool IsVisible(int controlId);
  CheckState Check(int controlId);
  int Selection(int controlId);  // list, drop-down list, tab control, list view
  int ItemCount(int controlId);
  // A list view's item text is its row's first cell.
  std::string ItemText(int controlId, int index);
  // A cell of a list view's row (empty when there is none).
  std::string CellText(int controlId, int row, int column);
  int FocusedId();
  WindowHandle ControlHandle(int controlId);
  // The painted pixels of a control: its top-level window rendered as the
  // display shows it, cut to the control's rectangle (empty when the control
  // is not found). Compare with ShowsPicture.
  Bitmap ControlImage(int controlId);

  // Runs fn on the UI thread when it is idle (for reads the driver does not
  // offer). fn must not open a modal dialog: click the control that does.
  void OnUiThread(const std::function<void()>& fn);
  // Waits until `condition` (run on the UI thread when it is idle) holds,
  // for what other threads make happen (a folder watched, a file written);
  // false, and a failure naming `what`, when it does not within the timeout.
  bool WaitUntil(const std::function<bool()>& condition, std::string_view what);

  bool Failed() const;
  std::vector<std::string> Failures() const;
  void Fail(std::string what);

 private:
  // Runs action on the UI thread. The UI code returning meanwhile is a
  // failure unless uiMayReturn (a wait for a window to close ends that way).
  bool Invoke(const std::function<void()>& action, bool waitIdleAfter, std::string_view what,
              bool uiMayReturn = false);
  bool IdleHook();
  // Runs act on the UI thread with the control (`what` names the action);
  // a missing control fails "no control N to <purpose>".
  bool OnControl(int controlId, std::string_view what, std::string_view purpose,
                 const std::function<void(Window&)>& act);
  // Queues a mouse down and up at a point of the control (its coordinates; centre when unset).
  bool ClickControl(int controlId, std::optional<Point> point, int clickCount,
                    std::string_view what);
  void Abort();

  std::chrono::milliseconds timeout_;
  VirtualClock clock_;
  csu::ui::Clock* previousClock_ = nullptr;
  std::function<bool()> previousHook_;
  bool scenario_ = false;
  std::thread::id uiThread_;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::function<void()> pending_;
  uint64_t requested_ = 0;
  uint64_t done_ = 0;
  uint64_t idleSeen_ = 0;
  uint64_t idleAtDone_ = 0;
  bool actionRunning_ = false;
  bool aborted_ = false;
  bool endAllRequested_ = false;
  bool uiFinished_ = false;
  std::vector<std::string> failures_;
  std::unique_ptr<HeadlessPresenter> checkingPresenter_;
  // What the dialogs remember stays in the test (a test that wants the
  // user's files installs a UserStateStore of its own).
  MemoryStateStore state_;
  std::optional<ScopedServices> services_;
};

// Whether `shot` shows `picture` with the picture's top-left corner at `at`:
// every opaque pixel of the picture is there (through its transparent ones
// the background shows).
bool ShowsPicture(const Bitmap& shot, const Bitmap& picture, Point at = {0, 0});

}  // namespace csu::ui::testing
