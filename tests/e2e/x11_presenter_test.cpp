// The X11 presenter against a real (virtual) X server: run by run-e2e.sh,
// which starts the server and sets DISPLAY.

// The UI layer's and GoogleTest's headers come before Xlib's, whose macros
// (None) would clash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/core/Backend.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Messaging.h"
#include "ui/core/Style.h"
#include "ui/core/Timer.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/display/DisplayLost.h"
#include "ui/display/x11/X11Presenter.h"
#include "ui/display/x11/XKeyboard.h"
#include "ui/display/x11/XResources.h"
#include "ui/display/x11/XTopLevel.h"
#include "ui/graphics/Bitmap.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Tests the X11 presenter from both sides: through the UI layer inside the test process, and
// through a second X client that fakes input with XTest and reads back properties, stacking order
// and pixels. The main fixture installs a presenter as the backend, and its pump helper alternates
// between flushing the second client and running the event loop until a condition holds.
// Whole-dialog tests run the modal loop on the test thread while a script thread with its own
// connection plays the user and a watchdog bounds the run. Key symbols, resource text and request
// splitting are checked from tables of values. Tests that stop or limit a server start a private
// Xvfb.
extern char** environ;

namespace csu::ui {
namespace {

using namespace std::chrono_literals;
using x11::X11Presenter;
using x11::XConnection;

// The test's own clients look at windows that may go at any moment; that is
// not fatal for them. Installed before the input method's Xlib connection,
// whose handler passes errors of other clients on to this one.
int IgnoreError(Display*, XErrorEvent*) {
  // Xlib ignores this value. What matters is that the handler returns, because Xlib's default one
  // prints the error and exits the process. A request that failed then shows as a zero status,
  // which callers such as Viewable test for.
  return 0;
}
// Initialised at namespace scope, so the handler is in place before the tests open their
// connections. The variable exists to make the call happen; nothing reads it.
[[maybe_unused]] const XErrorHandler kPreviousHandler = XSetErrorHandler(&IgnoreError);

// A top-level window that records the messages it gets.
class Probe : public Window {
 public:
  // Messages in order of arrival. A new message may reallocate the vector, so an iterator found in
  // it must be used up before the loop is pumped again.
  std::vector<Message> got;
  // Counts since the window was made or since got was last cleared, so in a long test the expected
  // numbers add up over the steps.
  int Count(uint32_t id) const {
    int n = 0;
    for (const Message& m : got) n += m.id == id ? 1 : 0;
    return n;
  }

 protected:
  // Records first and then lets Window handle the message as usual, so a message stands ahead of
  // those that its own handling sends.
  LResult HandleMessage(const Message& m) override {
    got.push_back(m);
    return Window::HandleMessage(m);
  }
};

// Reads a property as raw bytes, at most 4096 units of 32 bits (16384 bytes). A missing property
// or a failed request gives an empty string. The items are expected to be 8 or 32 bits wide.
std::string Property(Display* d, ::Window w, const char* name, Atom* typeOut = nullptr) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, AnyPropertyType, &type,
                         &format, &count, &remaining, &data) == Success &&
      data != nullptr) {
    // Xlib returns 32-bit items as an array of long, whatever the size of long. Where long has 8
    // bytes, one atom therefore gives 8 bytes here, while the title "Renamed" in format 8 gives 7.
    out.assign(reinterpret_cast<char*>(data), count * (format == 8 ? 1 : sizeof(long)));
  }
  if (data != nullptr) XFree(data);
  if (typeOut != nullptr) *typeOut = type;
  return out;
}

// Undoes the packing of Property: one long for one atom. A property that is not set gives an empty
// vector, which a caller can wait on until the property appears.
std::vector<Atom> AtomsOf(Display* d, ::Window w, const char* name) {
  const std::string raw = Property(d, w, name);
  std::vector<Atom> atoms(raw.size() / sizeof(long));
  for (std::size_t i = 0; i < atoms.size(); ++i)
    atoms[i] = reinterpret_cast<const long*>(raw.data())[i];
  return atoms;
}

// Holds a presenter installed as the backend and, beside it, a plain Xlib client on the same
// server. The server keeps no order between requests of two connections, so a test syncs the one
// that acted before it looks through the other.
class X11PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = XConnection::Open();
    ASSERT_NE(connection, nullptr) << "no X server: run through run-e2e.sh";
    presenter_ = std::make_unique<X11Presenter>(std::move(connection));
    previous_ = InstallBackend(presenter_.get());
    // A null name takes the server from DISPLAY. If this or the presenter's connection fails, the
    // test body is skipped but TearDown still runs, hence its null check.
    outside_ = XOpenDisplay(nullptr);
    ASSERT_NE(outside_, nullptr);
  }
  // The order matters: windows go while their backend is still installed, the loop then handles
  // what their end has queued, and the presenter is deleted last of the three. made_ holds handles
  // and not pointers because a test may have destroyed a window itself.
  void TearDown() override {
    for (WindowHandle h : made_) DestroyWindow(h);
    EventLoop::RunUntilIdle();
    // Before the reset, since the installed backend is a bare pointer to the presenter that the
    // fixture owns.
    InstallBackend(previous_);
    presenter_.reset();
    if (outside_ != nullptr) XCloseDisplay(outside_);
  }

  // Creates the window without showing it. Title, bounds and style are set beforehand, so the X
  // window is made with them. Returns null when creation is refused; otherwise the pointer is
  // valid until the window is destroyed, and the caller does not own it.
  Probe* MakeWindow(const std::string& title, Rect bounds, uint32_t extraStyle = 0,
                    Window* owner = nullptr) {
    auto probe = std::make_unique<Probe>();
    probe->SetText(title);
    probe->SetBounds(bounds);
    probe->SetStyle(style::TopLevel | style::Caption | extraStyle);
    auto* w = CreateWindowAs(std::move(probe), owner);
    if (w != nullptr) made_.push_back(w->Handle());
    return w;
  }

  // Runs the loop until cond holds (false after the deadline).
  template <class F>
  bool PumpUntil(F cond, std::chrono::milliseconds timeout = 3000ms) {
    // A steady clock, so that a change of the system time cannot shorten or stretch the timeout.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      // Sends the outside client's requests and waits until the server has handled them, so the
      // events they cause can reach the presenter in this pass or a later one.
      XSync(outside_, False);
      EventLoop::RunUntilIdle();
      // Tested after the loop has run. A condition that is constantly false turns the call into
      // "keep running for this long", which tests use to give an unwanted event time to show up.
      if (cond()) return true;
      pollfd wake{EventLoop::WakeFd(), POLLIN, 0};
      // Sleeps until the connection or the loop's wake descriptor has something. The limit of 5 ms
      // is needed because a condition may depend on what the outside client sees, and that wakes
      // neither of them.
      presenter_->Wait(5ms, {&wake, 1});
    }
    return false;
  }

  // Viewable means that the window and its ancestors are mapped. A window that has gone gives a
  // zero status, so it counts as not viewable.
  bool Viewable(::Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(outside_, w, &a) && a.map_state == IsViewable;
  }

  // Creates, shows and activates a window, then waits until the server has it mapped. The loop has
  // to run for that, because a window is mapped with its first frame and not by Show alone. Null
  // means that it was refused or did not appear within 3 s.
  Probe* ShowWindow(const std::string& title, Rect bounds, uint32_t extraStyle = 0,
                    Window* owner = nullptr) {
    Probe* w = MakeWindow(title, bounds, extraStyle, owner);
    if (w == nullptr) return nullptr;
    w->Show(true);
    Activate(w);
    if (!PumpUntil([&] { return Viewable(presenter_->XWindowOf(w->Handle())); })) return nullptr;
    return w;
  }

  // Bottom to top.
  std::vector<::Window> RootChildren() {
    ::Window root = 0, parent = 0, *kids = nullptr;
    unsigned int count = 0;
    std::vector<::Window> order;
    // These are the direct children of the root. Comparing the places of two windows in this list
    // needs both to be such children, as they are when no window manager puts them into frames. A
    // failed query gives an empty list.
    if (XQueryTree(outside_, DefaultRootWindow(outside_), &root, &parent, &kids, &count)) {
      order.assign(kids, kids + count);
      XFree(kids);
    }
    return order;
  }

  ::Window XOf(Window* w) const { return presenter_->XWindowOf(w->Handle()); }

  // Clicks at a point given in the target's own coordinates. XTest moves the pointer in root
  // coordinates, so the point is translated first; what lies on top at that point gets the click,
  // whether it is the target or not.
  void ClickAt(::Window target, int x, int y, int times = 1) {
    ::Window child = 0;
    int rx = 0, ry = 0;
    XTranslateCoordinates(outside_, target, DefaultRootWindow(outside_), x, y, &rx, &ry, &child);
    // Screen -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(outside_, -1, rx, ry, CurrentTime);
    // No pause between the clicks, so times = 2 falls within the double-click time.
    for (int i = 0; i < times; ++i) {
      XTestFakeButtonEvent(outside_, Button1, True, CurrentTime);
      XTestFakeButtonEvent(outside_, Button1, False, CurrentTime);
    }
    XSync(outside_, False);
  }

  std::unique_ptr<X11Presenter> presenter_;
  // The backend that was installed before, put back in TearDown.
  Backend* previous_ = nullptr;
  Display* outside_ = nullptr;
  std::vector<WindowHandle> made_;
};

TEST(X11Keyboard, KeySymbolsBecomeUiKeysAndCharacters) {
  struct Case {
    KeySym keysym;
    unsigned int state;
    Key key;
    Modifiers modifiers;
    // 0 for a key that types nothing. The opposite also occurs: é has no Key of its own, so its
    // row has an empty key and a character.
    char32_t codepoint;
  };
  // A Unicode key symbol is the code point plus 0x01000000, so 0x01000416 is U+0416. The keypad's
  // 7 becomes the same key as the one in the digit row, and XK_ISO_Left_Tab, which a keyboard
  // gives for Shift+Tab, becomes a plain Tab with the Shift modifier.
  const Case cases[] = {
      {XK_a, 0, LetterKey('A'), Modifiers{}, U'a'},
      {XK_A, ShiftMask, LetterKey('A'), Modifiers::Shift, U'A'},
      {XK_c, ControlMask, LetterKey('C'), Modifiers::Control, 0},  // Ctrl+C types nothing
      {XK_7, 0, LetterKey('7'), Modifiers{}, U'7'},
      {XK_KP_7, Mod2Mask, LetterKey('7'), Modifiers{}, U'7'},  // Num Lock is no modifier
      {XK_ISO_Left_Tab, ShiftMask, Key::Tab, Modifiers::Shift, 0},
      {XK_Tab, ControlMask, Key::Tab, Modifiers::Control, 0},
      {XK_Return, 0, Key::Enter, Modifiers{}, 0},
      {XK_KP_Enter, 0, Key::Enter, Modifiers{}, 0},
      {XK_Escape, 0, Key::Escape, Modifiers{}, 0},
      {XK_F1, 0, Key::F1, Modifiers{}, 0},
      {XK_BackSpace, 0, Key::Backspace, Modifiers{}, 0},
      {XK_Delete, 0, Key::Delete, Modifiers{}, 0},
      {XK_KP_Home, 0, Key::Home, Modifiers{}, 0},
      {XK_End, 0, Key::End, Modifiers{}, 0},
      {XK_Left, 0, Key::Left, Modifiers{}, 0},
      {XK_Down, 0, Key::Down, Modifiers{}, 0},
      {XK_space, 0, Key::Space, Modifiers{}, U' '},
      {XK_eacute, 0, Key{}, Modifiers{}, U'\u00E9'},
      {0x01000416, 0, Key{}, Modifiers{}, U'\u0416'},  // a Unicode key symbol
      {XK_a, Mod1Mask, LetterKey('A'), Modifiers::Alt, 0},
  };
  for (const Case& c : cases) {
    const auto t = x11::TranslateKeysym(c.keysym, c.state);
    EXPECT_EQ(t.key, c.key) << std::hex << c.keysym;
    EXPECT_EQ(t.modifiers, c.modifiers) << std::hex << c.keysym;
    EXPECT_EQ(t.codepoint, c.codepoint) << std::hex << c.keysym;
  }
}

TEST(X11Keyboard, KeySymbolIsChosenFromTheKeysListByGroupShiftLockAndNumLock) {
  using Lock = x11::KeyboardModes::Lock;
  constexpr unsigned kShift = ShiftMask, kLock = LockMask, kNum = Mod2Mask, kMode = Mod5Mask;
  // Which modifier bit means Num Lock or mode switch depends on the server's modifier map, so the
  // modes carry these bits along. The three sets differ in what the Lock bit does: upper-casing
  // letters, acting as Shift, or nothing.
  const x11::KeyboardModes caps{.numLock = Mod2Mask, .modeSwitch = Mod5Mask, .lock = Lock::Caps};
  const x11::KeyboardModes shiftLock{
      .numLock = Mod2Mask, .modeSwitch = Mod5Mask, .lock = Lock::Shift};
  const x11::KeyboardModes noLock{.numLock = Mod2Mask, .modeSwitch = Mod5Mask, .lock = Lock::Off};
  struct Case {
    // The key's symbols in the order of the keyboard map: plain and shifted of the first group,
    // then plain and shifted of the second.
    std::vector<KeySymbol> symbols;
    unsigned state;
    x11::KeyboardModes modes;
    KeySymbol chosen;
  };
  // Num Lock takes the second symbol of a keypad key, and Shift reverses that. Shift Lock counts
  // as Shift there and so gives Home, while Caps Lock leaves the 7. With mode switch and Shift, a
  // second group holding just XK_oslash gives that symbol's upper case, XK_Ooblique.
  const Case cases[] = {
      {{XK_a, XK_A}, 0, caps, XK_a},
      {{XK_a, XK_A}, kShift, caps, XK_A},
      {{XK_a, XK_A}, kLock, caps, XK_A},                 // Caps Lock: upper case
      {{XK_a, XK_A}, kShift | kLock, caps, XK_A},        // Shift with Caps Lock stays upper
      {{XK_1, XK_exclam}, kLock, caps, XK_1},            // Caps Lock leaves digits alone
      {{XK_1, XK_exclam}, kLock, shiftLock, XK_exclam},  // Shift Lock does not
      {{XK_1, XK_exclam}, kLock, noLock, XK_1},          // a Lock bound to nothing means nothing
      {{XK_a}, 0, caps, XK_a},                           // one symbol with two cases gives both
      {{XK_a}, kShift, caps, XK_A},
      {{XK_A}, 0, caps, XK_a},
      {{XK_eacute}, kShift, caps, XK_Eacute},
      {{0x01000436}, kLock, caps, 0x01000416},  // Unicode letters have cases too
      {{XK_Tab, XK_ISO_Left_Tab}, kShift, caps, XK_ISO_Left_Tab},
      {{XK_KP_Home, XK_KP_7}, 0, caps, XK_KP_Home},
      {{XK_KP_Home, XK_KP_7}, kNum, caps, XK_KP_7},  // Num Lock: the keypad symbol
      {{XK_KP_Home, XK_KP_7}, kNum | kShift, caps, XK_KP_Home},
      {{XK_KP_Home, XK_KP_7}, kNum | kLock, shiftLock, XK_KP_Home},
      {{XK_KP_Home, XK_KP_7}, kNum | kLock, caps, XK_KP_7},
      {{XK_a, XK_A, XK_aring, XK_Aring}, kMode, caps, XK_aring},  // Mode switch: second group
      {{XK_a, XK_A, XK_aring, XK_Aring}, kMode | kShift, caps, XK_Aring},
      {{XK_a, XK_A, 0, 0}, kMode, caps, XK_a},  // no second group: the first
      {{XK_a, XK_A, XK_oslash}, kMode | kShift, caps, XK_Ooblique},
      {{}, 0, caps, 0},
      {{XK_VoidSymbol}, 0, caps, 0},
  };
  for (const Case& c : cases) {
    // The key in the message is guarded because one row has no symbols at all, where symbols[0]
    // would be out of range.
    EXPECT_EQ(x11::ChooseKeysym(c.symbols, c.state, c.modes), c.chosen)
        << std::hex << (c.symbols.empty() ? 0 : c.symbols[0]) << " state " << c.state;
  }
}

TEST(X11Resources, FontResolutionIsReadFromTheResourceText) {
  struct Case {
    const char* text;
    // 0 where the text sets no usable resolution.
    double dpi;
  };
  // A line that starts with "!" is a comment, blanks around the number are dropped, and a negative
  // or malformed number counts as not set. The function returns the number as it stands; bounding
  // the scale is not its task, as 1e308 shows.
  const Case cases[] = {
      {"Xft.antialias:\t1\nXft.dpi:\t192\n", 192},
      {"Xft.dpi: 120", 120},
      {"*dpi: 144\n", 144},
      {"Xft.dpi: 192\n*dpi: 96\n", 192},  // the exact name beats a wildcard after it
      {"! Xft.dpi: 192\nXcursor.size: 24\n", 0},
      {"Xft.dpi: -5\n", 0},
      {"Other.dpi: 200\n", 0},
      {"Xft.dpi:\t 144 \n", 144},
      {"Xft.dpi: 1e308\n", 1e308},  // a scale of 4, as any resolution past 4 x 96
      {"Xft.dpi: 0x60\n", 0},       // not a plain number: not set
      {"Xft.dpi: 96dpi\n", 0},
      {"", 0},
  };
  // An exact comparison of doubles works here because the expected literal and the text give the
  // same decimal number.
  for (const Case& c : cases) EXPECT_EQ(x11::FontDpiFromResources(c.text), c.dpi) << c.text;
}

TEST(X11Frames, PlainPutsAreCutToTheLongestRequest) {
  // 100 rows of 1000 pixels (4000 bytes a row) in requests of 24 + 40000 bytes.
  auto pieces = x11::PutPieces({5, 10, 1000, 100}, 32, 32, 40024);
  // 40024 less 24 leaves 40000 bytes, which is 10 rows of 4000, so 100 rows make 10 pieces. The
  // last one starts at y = 10 + 9 * 10 = 100, since pieces keep the offset of the area.
  ASSERT_EQ(pieces.size(), 10u);
  EXPECT_EQ(pieces[0], (Rect{5, 10, 1000, 10}));
  EXPECT_EQ(pieces[9], (Rect{5, 100, 1000, 10}));
  // Rows of a 16-bit image are padded to 32 bits: 3 pixels take 8 bytes.
  pieces = x11::PutPieces({0, 0, 3, 5}, 16, 32, 24 + 17);
  // 17 bytes hold two rows of 8 with one byte left over, and a row is not split to fill it. Five
  // rows go as 2 + 2 + 1, so the third piece is the single row at y = 4.
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[2], (Rect{0, 4, 3, 1}));
  // A row longer than a request goes in parts.
  pieces = x11::PutPieces({0, 0, 25, 2}, 32, 32, 24 + 40);
  // A row of 25 pixels is 100 bytes and a request holds 40, or 10 pixels. Each row goes as 10 + 10
  // + 5, which makes six pieces for two rows; the third has the last 5 pixels of the first row,
  // from x = 20.
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[2], (Rect{20, 0, 5, 1}));
}

TEST_F(X11PresenterTest, WindowCarriesTitleTypeOwnerAndCloseProtocol) {
  Probe* owner = ShowWindow("Owner", {0, 0, 400, 300}, style::CloseBox);
  ASSERT_NE(owner, nullptr);
  Probe* dialog = ShowWindow("Réglages", {0, 0, 120, 80}, style::CloseBox, owner);
  ASSERT_NE(dialog, nullptr);
  const ::Window x = XOf(dialog);

  Atom type = 0;
  EXPECT_EQ(Property(outside_, x, "_NET_WM_NAME", &type), "Réglages");
  EXPECT_EQ(type, XInternAtom(outside_, "UTF8_STRING", False));
  // The older property has type STRING, which is Latin-1: é is the single byte E9 there and not
  // the two bytes of UTF-8. The g that follows is no hex digit, so it ends the escape in the
  // literal.
  EXPECT_EQ(Property(outside_, x, "WM_NAME", &type), "R\xE9glages");
  EXPECT_EQ(type, XA_STRING);
  ::Window transient = 0;
  ASSERT_TRUE(XGetTransientForHint(outside_, x, &transient));
  EXPECT_EQ(transient, XOf(owner));
  EXPECT_EQ(AtomsOf(outside_, x, "_NET_WM_WINDOW_TYPE"),
            std::vector<Atom>{XInternAtom(outside_, "_NET_WM_WINDOW_TYPE_DIALOG", False)});
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(outside_, x, &protocols, &count));
  // Exactly one protocol: a window that announced others would have to answer their messages too.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(protocols[0], XInternAtom(outside_, "WM_DELETE_WINDOW", False));
  XFree(protocols);

  // The dialog's client size, centred on its owner.
  XWindowAttributes a, o;
  ASSERT_TRUE(XGetWindowAttributes(outside_, x, &a));
  ASSERT_TRUE(XGetWindowAttributes(outside_, XOf(owner), &o));
  EXPECT_EQ(a.width, 120);
  EXPECT_EQ(a.height, 80);
  // The owner is 400 x 300 and the dialog 120 x 80, so the dialog sits 140 to the right of and 110
  // below the owner's corner. The zero origin in the bounds plays no part in where a top-level
  // window goes.
  EXPECT_EQ(a.x + a.width / 2, o.x + o.width / 2);
  EXPECT_EQ(a.y + a.height / 2, o.y + o.height / 2);
  // A window without an owner is centred on the screen.
  EXPECT_EQ(o.x + o.width / 2, DisplayWidth(outside_, DefaultScreen(outside_)) / 2);
  // The screen position the accessibility bridge asks for is the server's.
  EXPECT_EQ(presenter_->ScreenPosition(dialog->Handle()), (Point{a.x, a.y}));
  EXPECT_EQ(presenter_->ScreenPosition(0), std::nullopt);

  dialog->SetText("Renamed");
  // The new title goes out on the presenter's connection and is read on the other one, so it is
  // waited for and not read at once.
  EXPECT_TRUE(PumpUntil([&] { return Property(outside_, x, "_NET_WM_NAME") == "Renamed"; }));
  DestroyWindow(dialog->Handle());
  // Makes sure that the server has handled the destroy request before the other connection asks
  // for the root's children; otherwise the window might still be listed.
  presenter_->Connection().Sync();
  const auto left = RootChildren();
  // Uses the X id taken at the start, since the dialog and its handle have gone by now.
  EXPECT_EQ(std::count(left.begin(), left.end(), x), 0) << "the X window is destroyed";
}

// Under a real window manager (run-e2e.sh wm starts one): a dialog may be
// moved and closed, never minimised (which would take its owner along with
// no way back) nor maximised or resized.
TEST_F(X11PresenterTest, UnderAWindowManagerADialogOffersOnlyMoveAndClose) {
  if (std::getenv("CAMSETUI_E2E_WINDOW_MANAGER") == nullptr) GTEST_SKIP() << "no window manager";
  Probe* owner = ShowWindow("Owner", {0, 0, 400, 300}, style::CloseBox);
  ASSERT_NE(owner, nullptr);
  Probe* dialog = ShowWindow("Dialog", {0, 0, 120, 80}, style::CloseBox, owner);
  ASSERT_NE(dialog, nullptr);
  auto name = [&](const char* n) { return XInternAtom(outside_, n, False); };
  std::vector<Atom> allowed;
  // The window manager writes this property itself once it has taken the window over, so a
  // property that is not empty also shows that it manages the dialog.
  EXPECT_TRUE(PumpUntil([&] {
    allowed = AtomsOf(outside_, XOf(dialog), "_NET_WM_ALLOWED_ACTIONS");
    return !allowed.empty();
  })) << "the window manager manages the dialog";
  auto has = [&](const char* action) {
    return std::count(allowed.begin(), allowed.end(), name(action)) != 0;
  };
  EXPECT_TRUE(has("_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(has("_NET_WM_ACTION_MOVE"));
  for (const char* refused :
       {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
    EXPECT_FALSE(has(refused)) << refused;
  // No minimise either, in the hints the window manager reads
  // (_MOTIF_WM_HINTS: functions move and close, decorations without the
  // minimise and maximise buttons). openbox keeps minimising every dialog all
  // the same; a minimised dialog comes back at once, with its owner.
  const std::string motif = Property(outside_, XOf(dialog), "_MOTIF_WM_HINTS");
  // The five fields are flags, functions, decorations, input mode and status, one long for each,
  // which is why functions are at index 1 and decorations at index 2.
  ASSERT_EQ(motif.size(), 5 * sizeof(long));
  const auto* hints = reinterpret_cast<const long*>(motif.data());
  EXPECT_EQ(hints[1], 4 | 32) << "functions: move, close";
  EXPECT_EQ(hints[2] & (32 | 64), 0) << "no minimise or maximise button";
  // The request by which a client asks to be minimised. It goes to the root with the substructure
  // masks, because that is where a window manager listens.
  XClientMessageEvent iconify{};
  iconify.type = ClientMessage;
  iconify.window = XOf(dialog);
  iconify.message_type = name("WM_CHANGE_STATE");
  iconify.format = 32;
  iconify.data.l[0] = IconicState;
  XSendEvent(outside_, DefaultRootWindow(outside_), False,
             SubstructureRedirectMask | SubstructureNotifyMask,
             reinterpret_cast<XEvent*>(&iconify));
  bool hidden = false;
  // The lambda stores what it saw, so the result of PumpUntil is not needed. The look has to come
  // at short intervals, as the presenter brings the window back soon after it was hidden.
  PumpUntil([&] { return hidden = !Viewable(XOf(dialog)); }, 1000ms);
  EXPECT_TRUE(hidden) << "the window manager minimised the dialog";
  EXPECT_TRUE(PumpUntil([&] { return Viewable(XOf(dialog)) && Viewable(XOf(owner)); }))
      << "the dialog and its owner are back";
}

TEST_F(X11PresenterTest, WindowTheServerRefusesIsNotCreated) {
  // 65536 pixels do not fit the protocol's 16-bit width: the server refuses it.
  EXPECT_EQ(MakeWindow("Too wide", {0, 0, 65536, 10}), nullptr);
  // Taken after the refusal, to show that the next window is created normally and adds exactly one
  // to the table.
  const std::size_t before = WindowCount();
  Probe* fine = MakeWindow("Fine", {0, 0, 10, 10});
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(WindowCount(), before + 1);
  EXPECT_NE(XOf(fine), 0u);
}

TEST_F(X11PresenterTest, ClicksKeysAndDoubleClicksArriveInClientCoordinates) {
  Probe* w = ShowWindow("Input", {0, 0, 200, 100});
  ASSERT_NE(w, nullptr);
  ClickAt(XOf(w), 30, 40);
  // Waits for the release, which follows the press, so the press must have been recorded as well
  // by the time it is looked up.
  ASSERT_TRUE(PumpUntil([&] { return w->Count(msg::MouseUp) == 1; }));
  const auto down = std::find_if(w->got.begin(), w->got.end(),
                                 [](const Message& m) { return m.id == msg::MouseDown; });
  ASSERT_NE(down, w->got.end());
  EXPECT_EQ(UnpackPoint(down->lParam), (Point{30, 40}));
  EXPECT_EQ(MouseButtonOf(down->wParam), MouseButton::Left);

  // The pair has a place of its own, 20 pixels right of and 10 below the single click before it.
  // Exactly one double click may come out of it.
  ClickAt(XOf(w), 50, 50, 2);
  EXPECT_TRUE(PumpUntil([&] { return w->Count(msg::DoubleClick) == 1; }));

  // The wheel: button 4 is a notch up, button 5 a notch down.
  for (unsigned int button : {Button4, Button5}) {
    XTestFakeButtonEvent(outside_, button, True, CurrentTime);
    XTestFakeButtonEvent(outside_, button, False, CurrentTime);
  }
  ASSERT_TRUE(PumpUntil([&] { return w->Count(msg::Wheel) == 2; }));
  std::vector<WParam> notches;
  for (const Message& m : w->got) {
    if (m.id == msg::Wheel) notches.push_back(m.wParam);
  }
  // WParam is unsigned, so a notch down arrives as -1 converted to it. The comparison checks the
  // order too: up first, then down.
  EXPECT_EQ(notches, (std::vector<WParam>{1, static_cast<WParam>(-1)}));

  // Fake keys go to the window with the keyboard focus, so the test sets the focus itself and does
  // not rely on a window manager.
  XSetInputFocus(outside_, XOf(w), RevertToParent, CurrentTime);
  XTestFakeKeyEvent(outside_, XKeysymToKeycode(outside_, XK_q), True, CurrentTime);
  XTestFakeKeyEvent(outside_, XKeysymToKeycode(outside_, XK_q), False, CurrentTime);
  ASSERT_TRUE(PumpUntil([&] { return w->Count(msg::Char) == 1; }));
  const auto key = std::find_if(w->got.begin(), w->got.end(),
                                [](const Message& m) { return m.id == msg::KeyDown; });
  ASSERT_NE(key, w->got.end());
  // The key is named by its capital letter whatever the Shift state, while the Char message below
  // carries the small q that was typed.
  EXPECT_EQ(static_cast<Key>(key->wParam), LetterKey('Q'));
  const auto ch = std::find_if(w->got.begin(), w->got.end(),
                               [](const Message& m) { return m.id == msg::Char; });
  EXPECT_EQ(ch->wParam, static_cast<WParam>(U'q'));

  // Two taps of one key in one burst share the server's moment: both
  // releases still arrive, as a check box or button pressed twice needs.
  const KeyCode space = XKeysymToKeycode(outside_, XK_space);
  for (int i = 0; i < 2; ++i) {
    XTestFakeKeyEvent(outside_, space, True, CurrentTime);
    XTestFakeKeyEvent(outside_, space, False, CurrentTime);
  }
  XFlush(outside_);
  // One release of q from before and two of the space bar.
  EXPECT_TRUE(PumpUntil([&] { return w->Count(msg::KeyUp) == 3; }));
}

TEST_F(X11PresenterTest, CloseButtonIsTheCloseCommandOnlyWithACloseBox) {
  struct Case {
    uint32_t style;
    int closes;
  };
  for (const Case c : {Case{style::CloseBox, 1}, Case{0, 0}}) {
    Probe* w = ShowWindow("Close", {0, 0, 100, 60}, c.style);
    ASSERT_NE(w, nullptr);
    // Builds the message a window manager sends when the user presses the close button:
    // WM_PROTOCOLS, with the atom of WM_DELETE_WINDOW as its first datum.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = XOf(w);
    e.xclient.message_type = XInternAtom(outside_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(outside_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, which is the
    // presenter's connection.
    XSendEvent(outside_, XOf(w), False, NoEventMask, &e);
    // The result is not looked at, because the case without a close box is meant to run into the
    // timeout; the 300 ms give a wrong Close time to arrive.
    PumpUntil([&] { return w->Count(msg::Close) > 0; }, 300ms);
    EXPECT_EQ(w->Count(msg::Close), c.closes) << "style " << std::hex << c.style;
  }
}

TEST_F(X11PresenterTest, DisabledOwnerIgnoresInputWhileItsDialogRuns) {
  Probe* owner = ShowWindow("Owner", {0, 0, 300, 200});
  ASSERT_NE(owner, nullptr);
  Probe* dialog = ShowWindow("Modal", {0, 0, 80, 40}, 0, owner);
  ASSERT_NE(dialog, nullptr);
  // No modal loop runs in this test, so it disables the owner by hand as a modal dialog would.
  owner->Enable(false);
  owner->got.clear();
  // The 80 x 40 dialog is centred on the 300 x 200 owner and covers x 110 to 190 and y 80 to 120.
  // The point (5, 5) is therefore on the owner itself, and the click is not caught by the dialog.
  ClickAt(XOf(owner), 5, 5);
  PumpUntil([] { return false; }, 200ms);
  EXPECT_EQ(owner->Count(msg::MouseDown), 0);
  // The dialog was brought to the front: it is the last (topmost) child of the root.
  const std::vector<::Window> order = RootChildren();
  const auto d = std::find(order.begin(), order.end(), XOf(dialog));
  const auto o = std::find(order.begin(), order.end(), XOf(owner));
  ASSERT_NE(d, order.end());
  // Both iterators point into one list that runs from bottom to top, so the greater one is the
  // window further up.
  EXPECT_GT(d, o);
}

// The host program's own window, made by another client, with the events a
// toolkit would select.
class HostWindowTest : public X11PresenterTest {
 protected:
  void SetUp() override {
    X11PresenterTest::SetUp();
    host_ = XCreateSimpleWindow(outside_, DefaultRootWindow(outside_), 60, 40, 500, 400, 0, 0,
                                0xFFFFFF);
    // ButtonPressMask is what lets HostPressed work: a client gets no presses on a window for
    // which it did not select them.
    XSelectInput(outside_, host_, ButtonPressMask | FocusChangeMask | StructureNotifyMask);
    XMapWindow(outside_, host_);
    XSync(outside_, False);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(host_); }));
  }
  // The setting goes back to none first, so that later dialogs do not refer to a window that has
  // gone. The host belongs to the outside client and must be destroyed before the base class
  // closes that connection. host_ is 0 when the test destroyed it itself.
  void TearDown() override {
    SetHostWindow(0);
    if (host_ != 0) XDestroyWindow(outside_, host_);
    X11PresenterTest::TearDown();
  }
  // Whether the host saw a press since the last look.
  bool HostPressed() {
    // Brings the events sent so far into the queue. The loop below then takes out every waiting
    // press, so the next call reports new ones alone.
    XSync(outside_, False);
    XEvent e;
    bool pressed = false;
    while (XCheckTypedWindowEvent(outside_, host_, ButtonPress, &e)) pressed = true;
    return pressed;
  }
  ::Window host_ = 0;
};

TEST_F(HostWindowTest, DialogBelongsToTheHostWindowWhichGetsNoPointerOrKeyboardWhileItRuns) {
  SetHostWindow(host_);
  Probe* dialog = ShowWindow("Hosted", {0, 0, 120, 80}, style::CloseBox);
  ASSERT_NE(dialog, nullptr);
  ::Window transient = 0;
  ASSERT_TRUE(XGetTransientForHint(outside_, XOf(dialog), &transient));
  EXPECT_EQ(transient, host_);
  EXPECT_EQ(AtomsOf(outside_, XOf(dialog), "_NET_WM_STATE"),
            std::vector<Atom>{XInternAtom(outside_, "_NET_WM_STATE_MODAL", False)});
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(outside_, XOf(dialog), &a));
  // The host is at (60, 40) and measures 500 x 400, so its centre is 60 + 250 = 310 across and 40
  // + 200 = 240 down.
  EXPECT_EQ(a.x + a.width / 2, 60 + 250);
  EXPECT_EQ(a.y + a.height / 2, 40 + 200);

  // A press on the host brings the dialog forward and never reaches the host.
  XRaiseWindow(outside_, host_);
  // The host has just been raised above the dialog, so the stacking order checked below can come
  // right only if this click brings the dialog forward again.
  ClickAt(host_, 10, 10);
  PumpUntil([] { return false; }, 200ms);
  EXPECT_FALSE(HostPressed());
  std::vector<::Window> order = RootChildren();
  EXPECT_GT(std::find(order.begin(), order.end(), XOf(dialog)),
            std::find(order.begin(), order.end(), host_));
  // The keyboard focus that goes to the host comes back to the dialog.
  XSetInputFocus(outside_, host_, RevertToParent, CurrentTime);
  EXPECT_TRUE(PumpUntil([&] {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(outside_, &focus, &revert);
    return focus == XOf(dialog);
  }));

  // Once the dialog has gone the host has its input back, and the keyboard.
  DestroyWindow(dialog->Handle());
  EventLoop::RunUntilIdle();
  // What the presenter sends when the dialog ends must have reached the server before the outside
  // client clicks, or the click could still be kept from the host.
  presenter_->Connection().Sync();
  ClickAt(host_, 10, 10);
  // The earlier look emptied the queue, so this press is the one just made.
  EXPECT_TRUE(HostPressed());
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(outside_, &focus, &revert);
  EXPECT_EQ(focus, host_);
}

TEST_F(HostWindowTest, HostWindowThatDoesNotExistOrGoesIsHarmless) {
  // A wrong id: an ordinary dialog, centred on the screen and transient for nothing.
  SetHostWindow(0x7FFFFFF);
  Probe* lone = ShowWindow("Lone", {0, 0, 100, 60});
  ASSERT_NE(lone, nullptr);
  ::Window transient = 0;
  EXPECT_FALSE(XGetTransientForHint(outside_, XOf(lone), &transient));
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(outside_, XOf(lone), &a));
  EXPECT_EQ(a.x + a.width / 2, DisplayWidth(outside_, DefaultScreen(outside_)) / 2);
  DestroyWindow(lone->Handle());

  // The host's window goes while the dialog runs.
  SetHostWindow(host_);
  Probe* dialog = ShowWindow("Orphan", {0, 0, 100, 60});
  ASSERT_NE(dialog, nullptr);
  XDestroyWindow(outside_, host_);
  // Tells TearDown that there is nothing left to destroy.
  host_ = 0;
  XSync(outside_, False);
  // Runs the loop so that the presenter gets to know of the host's end while the dialog is still
  // open.
  PumpUntil([] { return false; }, 100ms);
  dialog->SetText("Still here");
  EXPECT_TRUE(
      PumpUntil([&] { return Property(outside_, XOf(dialog), "_NET_WM_NAME") == "Still here"; }));
  DestroyWindow(dialog->Handle());
  EventLoop::RunUntilIdle();
  presenter_->Connection().Sync();
  // The connection was opened for this test, so this covers the wrong id at the start as well as
  // the vanished host: no request on either may leave an error outside a trap.
  EXPECT_EQ(presenter_->Connection().LastUntrappedError(), Success);
}

TEST(X11Resources, DesktopFontResolutionSetsTheScaleWhenNoVariableDoes) {
  Display* outside = XOpenDisplay(nullptr);
  ASSERT_NE(outside, nullptr);
  const std::string resources = "Xft.antialias:\t1\nXft.dpi:\t192\n";
  XChangeProperty(outside, DefaultRootWindow(outside), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  // The property must be on the server before the presenter below connects on a connection of its
  // own.
  XSync(outside, False);
  const char* saved = std::getenv("CAMSETUI_SCALE");
  // A copy, because the pointer from getenv need not stay valid once the variable is unset.
  const std::string savedScale = saved ? saved : "";
  unsetenv("CAMSETUI_SCALE");
  unsetenv("GDK_SCALE");
  unsetenv("QT_SCALE_FACTOR");
  // Drops a scale that was worked out earlier, so that the next presenter's resolution can count.
  ResetDisplayScale();
  {
    X11Presenter presenter(XConnection::Open());
    // 192 dpi over the usual 96 gives a scale of 2. The presenter is gone at the end of this
    // block, and the check after it expects 1 again.
    EXPECT_EQ(DisplayScale(), 2);
  }
  EXPECT_EQ(DisplayScale(), 1) << "the resolution belongs to the display that announced it";
  // The property is on the root window and would outlive this client, so other clients of the
  // server would see the doubled resolution.
  XDeleteProperty(outside, DefaultRootWindow(outside), XA_RESOURCE_MANAGER);
  XCloseDisplay(outside);
  if (saved) setenv("CAMSETUI_SCALE", savedScale.c_str(), 1);
  ResetDisplayScale();
}

TEST_F(X11PresenterTest, PostFromAnotherThreadAndTimersEndAWaitOnTheConnection) {
  Probe* w = ShowWindow("Wake", {0, 0, 60, 40});
  ASSERT_NE(w, nullptr);
  // Neither would arrive while the loop sits in the X wait if it did not wake.
  const WindowHandle h = w->Handle();
  // Captures the handle by value, so this thread does not touch the window object, which belongs
  // to the UI thread.
  std::thread poster([h] {
    std::this_thread::sleep_for(100ms);
    Post(h, msg::FirstApplication + 1);
  });
  LoopFrame frame;
  // The first tick is due after 250 ms, later than the post at 100 ms, so both ways of waking the
  // loop are used in turn.
  ASSERT_TRUE(SetTimer(h, 7, 250));
  // Ends the loop on a tick once the posted message is recorded, so both have to arrive. Returning
  // no result lets the message go on to the window, where Probe records it.
  w->SetMessageHook([&](Window&, const Message& m) -> std::optional<LResult> {
    if (m.id == msg::Timer && w->Count(msg::FirstApplication + 1) == 1) frame.ended = true;
    return std::nullopt;
  });
  // A watchdog, so that a loop that never wakes fails instead of hanging.
  std::thread watchdog([] {
    std::this_thread::sleep_for(5s);
    EventLoop::EndAll();
  });
  EventLoop::Run(frame);
  poster.join();
  watchdog.detach();
  EXPECT_EQ(frame.result, 0) << "the watchdog ended the loop";
  EXPECT_EQ(w->Count(msg::FirstApplication + 1), 1);
  KillTimer(h, 7);
}

// A dialog with the controls whose X-specific behaviour matters: typing,
// copy and paste, the drop-down popup and a button.
class ScreenDialog : public Dialog {
 public:
  ScreenDialog() { On(20, Notification::Clicked, &ScreenDialog::Pressed); }
  int presses = 0;
  // pasted, typed and chosen are copied out in OnDestroy, because the controls can no longer be
  // asked once RunModal has returned.
  std::string pasted;
  std::string typed;
  int chosen = -1;
  // Atomic because the dialog's thread writes it while the script thread reads it to find a row in
  // the drop-down list.
  std::atomic<int> itemHeight{0};
  std::atomic<int> comboHeight{0};

 protected:
  bool OnInitDialog() override {
    auto* digits = ControlAs<Edit>(11);
    digits->SetDigitsOnly(true);
    // This limit is what cuts the pasted "123456" to "1234" in the mouse and keyboard test.
    digits->SetLimit(4);
    auto* combo = ControlAs<ComboBox>(30);
    for (const char* item : {"One", "Two", "Three"}) combo->AddItem(item);
    itemHeight = combo->ItemHeight();
    comboHeight = combo->Bounds().height;
    return true;
  }
  void OnDestroy() override {
    typed = ControlAs<Edit>(10)->Text();
    pasted = ControlAs<Edit>(11)->Text();
    chosen = ControlAs<ComboBox>(30)->Selection();
  }

 private:
  void Pressed() { ++presses; }
};

// The scripts click at points worked out by hand from these rectangles, so a control moved here
// has to be followed there. The combo box, for example, spans y 30 to 42 in dialog units, and the
// script clicks at 36.
DialogTemplate ScreenTemplate() {
  const uint32_t tab = style::Visible | style::TabStop;
  return DialogTemplate{.id = 1,
                        .title = "On Screen",
                        .rect = {0, 0, 160, 100},
                        .style = style::Caption | style::CloseBox,
                        .controls = {
                            {ControlClass::Edit, 10, "", {10, 10, 60, 12}, tab},
                            {ControlClass::Edit, 11, "", {80, 10, 60, 12}, tab},
                            {ControlClass::ComboBox, 30, "", {10, 30, 60, 12}, tab},
                            {ControlClass::Button, 20, "Press", {10, 80, 50, 14}, tab},
                        }};
}

// The mapped window of the test dialog, titled "On Screen" (popup: the
// mapped override-redirect window, a drop-down list), or 0.
::Window FindScreenWindow(Display* d, bool popup) {
  ::Window root = 0, parent = 0, *kids = nullptr;
  unsigned int count = 0;
  ::Window found = 0;
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &count);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    // A window may go between the query and this call; it is then skipped like one that is not
    // mapped.
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    char* name = nullptr;
    const bool titled =
        XFetchName(d, kids[i], &name) && name != nullptr && std::string(name) == "On Screen";
    if (name != nullptr) XFree(name);
    // The popup is known by override-redirect, as it need not have a title. The list runs from
    // bottom to top, so of several matches the topmost is returned.
    if ((popup && a.override_redirect) || (!popup && titled)) found = kids[i];
  }
  if (kids != nullptr) XFree(kids);
  return found;
}

// The same, waited for for up to 3 s.
::Window WaitForScreenWindow(Display* d, bool popup) {
  for (int i = 0; i < 300; ++i) {
    if (::Window w = FindScreenWindow(d, popup)) return w;
    std::this_thread::sleep_for(10ms);
  }
  return 0;
}

// A key code the keyboard map leaves empty, for the tests to map; 0 if none.
KeyCode SpareKeycode(Display* d) {
  int low = 0, high = 0;
  XDisplayKeycodes(d, &low, &high);
  // Searches from the highest code down and takes the first key without a symbol on its plain
  // level. The caller maps it on the server, where the change holds for all clients.
  for (int code = high; code >= low; --code) {
    if (XkbKeycodeToKeysym(d, static_cast<KeyCode>(code), 0, 0) == NoSymbol)
      return static_cast<KeyCode>(code);
  }
  return 0;
}

// Runs the test dialog while script, on a thread of its own, drives it as
// another client; a watchdog ends every loop after ticks x 50 ms.
LResult RunScripted(ScreenDialog& dialog, const std::function<void()>& script, int ticks) {
  // Started before the dialog exists, so a script has to wait for the window itself. If it gives
  // up without closing the dialog, the watchdog below ends the modal loop, so that RunModal
  // returns.
  std::thread driver(script);
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    // Sleeps in short steps, so that a dialog that ends early is not held up for the full time.
    // 300 ticks are 15 s, 200 are 10 s.
    for (int i = 0; i < ticks && !finished; ++i) std::this_thread::sleep_for(50ms);
    if (!finished) EventLoop::EndAll();
  });
  const LResult result = dialog.RunModal(ScreenTemplate());
  // Set before the joins; otherwise joining the watchdog would take its full time and it would end
  // loops for nothing.
  finished = true;
  driver.join();
  watchdog.join();
  // After the watchdog has been joined, so that it cannot ask for the end again once this is
  // cleared. Left set, the request would end the loops of the tests that follow.
  EventLoop::ClearEndAll();
  return result;
}

TEST_F(X11PresenterTest, DialogIsUsableWithMouseAndKeyboard) {
  ScreenDialog dialog;
  std::string clipboardSeenOutside;
  bool popupClosedOutside = false;
  auto script = [&] {
    // A connection of the script's own, used by this thread alone, since the fixture's belongs to
    // the test thread.
    Display* d = XOpenDisplay(nullptr);
    auto find = [&](bool popup) { return FindScreenWindow(d, popup); };
    auto waitFor = [&](bool popup) { return WaitForScreenWindow(d, popup); };
    auto click = [&](::Window w, int x, int y) {
      ::Window child = 0;
      int rx = 0, ry = 0;
      XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
      XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
      XTestFakeButtonEvent(d, Button1, True, CurrentTime);
      XTestFakeButtonEvent(d, Button1, False, CurrentTime);
      XSync(d, False);
      std::this_thread::sleep_for(50ms);
    };
    // Modifiers go down before the key and come up after it in reverse order, so the key press
    // carries them in its state. The pause keeps the next step from overtaking the dialog.
    auto tap = [&](KeySym sym, bool shift = false, bool control = false) {
      const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
      const KeyCode controlCode = XKeysymToKeycode(d, XK_Control_L);
      if (shift) XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
      if (control) XTestFakeKeyEvent(d, controlCode, True, CurrentTime);
      XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, CurrentTime);
      XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, CurrentTime);
      if (control) XTestFakeKeyEvent(d, controlCode, False, CurrentTime);
      if (shift) XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
      XSync(d, False);
      std::this_thread::sleep_for(30ms);
    };
    const ::Window w = waitFor(false);
    if (w != 0) {
      // Pixels of dialog units (6 x 13 base units, scale 1).
      const int ex = 20 * 6 / 4, ey = 16 * 13 / 8;
      // With 6 x 13 base units this is the pixel 20 * 6 / 4 = 30 across and 16 * 13 / 8 = 26 down.
      // The edit starts at 15 across and is 12 units high, which is y 16 to 36 in pixels, so the
      // point is well inside.
      click(w, ex, ey);  // the first edit
      for (KeySym k : {XK_1, XK_2, XK_3, XK_4, XK_5, XK_6}) tap(k);
      // Shift+Home selects from the caret, which is at the end after typing, back to the start.
      tap(XK_Home, true);      // select all of it
      tap(XK_c, false, true);  // copy
      tap(XK_Tab);             // the digits-only edit, limit 4
      tap(XK_v, false, true);  // paste: cut to the limit
      std::this_thread::sleep_for(100ms);
      // What another client gets from the clipboard.
      Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
      Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
      ::Window me = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
      // Asks the clipboard's owner to store the text as UTF-8 in a property of the small window
      // made above. The dialog's thread answers from its loop, so the answer is polled for, for up
      // to 2 s.
      XConvertSelection(d, clipboard, utf8, utf8, me, CurrentTime);
      XSync(d, False);
      for (int i = 0; i < 200; ++i) {
        XEvent e;
        if (XCheckTypedWindowEvent(d, me, SelectionNotify, &e)) {
          Atom type = 0;
          int format = 0;
          unsigned long n = 0, rest = 0;
          unsigned char* data = nullptr;
          // A property of 0 in the notification means that the owner gave no text;
          // clipboardSeenOutside then stays empty and the test fails on it.
          if (e.xselection.property != 0 &&
              XGetWindowProperty(d, me, utf8, 0, 1024, True, AnyPropertyType, &type, &format, &n,
                                 &rest, &data) == Success &&
              data != nullptr) {
            clipboardSeenOutside.assign(reinterpret_cast<char*>(data), n);
            XFree(data);
          }
          break;
        }
        std::this_thread::sleep_for(10ms);
      }
      XDestroyWindow(d, me);
      // The drop-down list opens as a popup of its own; pick the third item.
      click(w, ex, 36 * 13 / 8);
      // Two full rows and half a row down is the middle of the third item. Its index counts from
      // 0, so the test expects 2 as the choice.
      if (::Window popup = waitFor(true))
        click(popup, 10, dialog.itemHeight * 2 + dialog.itemHeight / 2);
      // Opened again, a click outside every window of ours closes it.
      click(w, ex, 36 * 13 / 8);
      if (waitFor(true) != 0) {
        // The screen's bottom right corner, 5 pixels in from either edge.
        XTestFakeMotionEvent(d, -1, DisplayWidth(d, 0) - 5, DisplayHeight(d, 0) - 5, CurrentTime);
        XTestFakeButtonEvent(d, Button1, True, CurrentTime);
        XTestFakeButtonEvent(d, Button1, False, CurrentTime);
        XSync(d, False);
        // Gives the list up to 1 s to close and stops looking as soon as it has gone.
        for (int i = 0; i < 100 && find(true) != 0; ++i) std::this_thread::sleep_for(10ms);
        popupClosedOutside = find(true) == 0;
      }
      // A character beyond ASCII, from a key the test maps to it.
      if (const KeyCode spare = SpareKeycode(d); spare != 0) {
        KeySym eacute = XK_eacute;
        XChangeKeyboardMapping(d, spare, 1, &eacute, 1);
        XSync(d, False);
        // Time for the dialog's connections to take in the new keyboard map before the key is
        // used. The second mapping further down leaves this pause out on purpose.
        std::this_thread::sleep_for(100ms);
        click(w, ex, ey);
        // The click has put the caret somewhere in the digits; End moves it behind them, so that
        // the new characters are appended.
        tap(XK_End);
        XTestFakeKeyEvent(d, spare, True, CurrentTime);
        XTestFakeKeyEvent(d, spare, False, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(50ms);
        // Mapped and pressed at once, as a typing tool does: the key gives
        // the new character, through the input method's connection too.
        KeySym udiaeresis = XK_udiaeresis;
        XChangeKeyboardMapping(d, spare, 1, &udiaeresis, 1);
        XTestFakeKeyEvent(d, spare, True, CurrentTime);
        XTestFakeKeyEvent(d, spare, False, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(50ms);
      }
      // The button spans x 10 to 60 and y 80 to 94 in dialog units, so (35, 87) is its middle,
      // which is the pixel (52, 141).
      click(w, 35 * 6 / 4, 87 * 13 / 8);  // the button
      tap(XK_Escape);
    }
    XCloseDisplay(d);
  };
  EXPECT_EQ(RunScripted(dialog, script, 300), 2) << "Escape ends the dialog";
  // Six digits, then é from the key mapped with a pause and ü from the key mapped and pressed at
  // once.
  EXPECT_EQ(dialog.typed, "123456\u00E9\u00FC");
  EXPECT_EQ(dialog.pasted, "1234");
  EXPECT_EQ(clipboardSeenOutside, "123456");
  EXPECT_EQ(dialog.chosen, 2);
  EXPECT_TRUE(popupClosedOutside);
  EXPECT_EQ(dialog.presses, 1);
}

TEST_F(X11PresenterTest, ComposeSequenceTypesOneCharacterThroughTheInputMethod) {
  ScreenDialog dialog;
  auto script = [&] {
    Display* d = XOpenDisplay(nullptr);
    const ::Window w = WaitForScreenWindow(d, false);
    // A spare key becomes the compose key.
    const KeyCode compose = SpareKeycode(d);
    // Without a spare key nothing is typed, not even Escape. The watchdog then ends the dialog and
    // the test fails instead of hanging.
    if (w != 0 && compose != 0) {
      KeySym multi = XK_Multi_key;
      XChangeKeyboardMapping(d, compose, 1, &multi, 1);
      XSync(d, False);
      std::this_thread::sleep_for(100ms);
      ::Window child = 0;
      int rx = 0, ry = 0;
      XTranslateCoordinates(d, w, DefaultRootWindow(d), 20 * 6 / 4, 16 * 13 / 8, &rx, &ry, &child);
      XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
      XTestFakeButtonEvent(d, Button1, True, CurrentTime);
      XTestFakeButtonEvent(d, Button1, False, CurrentTime);
      XSync(d, False);
      std::this_thread::sleep_for(100ms);
      // The x after the finished sequence shows that composing has ended and that no key was lost
      // or held back. Escape closes the dialog.
      for (KeyCode code : {compose, XKeysymToKeycode(d, XK_apostrophe), XKeysymToKeycode(d, XK_e),
                           XKeysymToKeycode(d, XK_x), XKeysymToKeycode(d, XK_Escape)}) {
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(30ms);
      }
      // The keyboard map belongs to the server and outlasts this client, so the compose key is
      // emptied again.
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(d, compose, 1, &none, 1);
    }
    XCloseDisplay(d);
  };
  EXPECT_EQ(RunScripted(dialog, script, 200), 2) << "Escape ends the dialog";
  // Compose, apostrophe, e: one character, and the key after it in its place.
  EXPECT_EQ(dialog.typed, "\u00E9x");
}

TEST(X11Frames, FirstFrameMapsTheWindowAndReachesTheScreenWithAndWithoutSharedMemory) {
  for (const bool shm : {true, false}) {
    if (shm) {
      // The variable has to be settled before the connection is opened, since that is when shared
      // memory is taken up or left alone.
      unsetenv("CAMSETUI_NO_SHM");
    } else {
      setenv("CAMSETUI_NO_SHM", "1", 1);
    }
    auto connection = XConnection::Open();
    ASSERT_NE(connection, nullptr);
    Display* outside = XOpenDisplay(nullptr);
    ASSERT_NE(outside, nullptr);
    if (shm) {
      EXPECT_TRUE(connection->HasShm()) << "the virtual server offers shared memory";
    } else {
      EXPECT_FALSE(connection->HasShm());
    }
    auto top = x11::XTopLevel::Create(*connection, {1, "Frame", {10, 10, 64, 32}});
    ASSERT_NE(top, nullptr);
    const auto viewable = [&] {
      XWindowAttributes a;
      return XGetWindowAttributes(outside, top->Id(), &a) && a.map_state == IsViewable;
    };
    // Shown before its first frame: mapped only with that frame, never empty.
    top->Show();
    // Had Show sent a map request, the server would have handled it by now, so the check that
    // follows cannot pass merely because the request was still on its way.
    connection->Sync();
    EXPECT_FALSE(viewable()) << "shm " << shm;
    Bitmap frame(64, 32, Color::Rgb(10, 20, 30));
    // The last pixel has a colour of its own, so a frame that is cut short or has the wrong row
    // length shows up in the corner.
    frame.Set(63, 31, Color::Rgb(250, 128, 1));
    ASSERT_TRUE(top->Present(frame));
    connection->Sync();
    EXPECT_TRUE(viewable()) << "shm " << shm;
    XImage* image = XGetImage(outside, top->Id(), 0, 0, 64, 32, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // 10, 20, 30 is 0A, 14, 1E in hex, and 250, 128, 1 is FA, 80, 01, with red in the highest
    // byte.
    EXPECT_EQ(XGetPixel(image, 0, 0), 0x0A141Eu) << "shm " << shm;
    EXPECT_EQ(XGetPixel(image, 63, 31), 0xFA8001u) << "shm " << shm;
    XDestroyImage(image);
    top.reset();
    XCloseDisplay(outside);
  }
  unsetenv("CAMSETUI_NO_SHM");
}

TEST(X11Connection, RefusedRequestsAreReportedAndNotFatal) {
  auto connection = XConnection::Open();
  ASSERT_NE(connection, nullptr);
  connection->BeginTrap();
  // The request itself reports nothing. The server's refusal comes back later, so EndTrap has to
  // wait for it to be able to return it.
  xcb_map_window(connection->Conn(), 0x7FFFFFF);  // no such window
  EXPECT_EQ(connection->EndTrap(), BadWindow);
  // A trap around requests that succeed gives Success: the error of the trap before does not carry
  // over.
  connection->BeginTrap();
  connection->Sync();
  EXPECT_EQ(connection->EndTrap(), Success);
  // Outside a trap the refusal is noted, not fatal.
  xcb_map_window(connection->Conn(), 0x7FFFFFF);
  connection->Sync();
  EXPECT_EQ(connection->LastUntrappedError(), BadWindow);
  EXPECT_FALSE(connection->IsLost());
}

TEST(X11Connection, CopiedTextReachesAnotherClient) {
  auto a = XConnection::Open();
  auto b = XConnection::Open();
  ASSERT_TRUE(a && b);
  x11::XSelection owner(*a);
  x11::XSelection reader(*b);
  // The owner keeps the text on its side and hands it over when asked, so it must go on handling
  // events until the reader has it.
  owner.Offer(a->Atoms().clipboard, "Grüße 42", CurrentTime);
  std::optional<std::string> got;
  bool done = false;
  reader.Request(b->Atoms().clipboard, CurrentTime, [&](std::optional<std::string> t) {
    got = std::move(t);
    done = true;
  });
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (!done && std::chrono::steady_clock::now() < end) {
    // One thread plays both clients, so both connections have to be served in turn: the reader's
    // request is answered by the owner's event handling, and the answer arrives as an event of the
    // reader.
    for (XConnection* c : {a.get(), b.get()}) {
      c->Sync();
      while (auto e = c->NextEvent()) (c == a.get() ? owner : reader).HandleEvent(*e);
    }
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(got, std::optional<std::string>("Grüße 42"));
}

// A server of the test's own, so that it can go away under the presenter.
struct PrivateServer {
  pid_t pid = -1;
  // Empty until the server has reported its number, so an empty string means that it did not
  // start.
  std::string display;
  explicit PrivateServer(const std::string& screen = "320x240x24",
                         std::vector<std::string> extra = {}) {
    char path[] = "/tmp/csu-x11-test-XXXXXX";
    // The server chooses a free display number and writes it to this descriptor, which the child
    // inherits because mkstemp does not mark it close-on-exec.
    const int fd = mkstemp(path);
    if (fd < 0) return;
    const std::string fdArg = std::to_string(fd);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fdArg,       "-screen",
                                     "0",    screen,       "-nolisten", "tcp"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change from here until the
    // process has been started.
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    // After a failed spawn the value of pid is not specified. Setting it to -1 keeps Stop from
    // signalling some other process.
    if (posix_spawnp(&pid, "Xvfb", &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    for (int i = 0; i < 200 && pid > 0 && display.empty(); ++i) {
      std::this_thread::sleep_for(25ms);
      // Opened anew each time, so that it reads from the start: the descriptor fd shares its
      // position with the server, which writes through it. A line "99" gives the display ":99".
      std::ifstream in(path);
      std::string n;
      if (std::getline(in, n) && !n.empty()) display = ":" + n;
    }
    close(fd);
    unlink(path);
  }
  // Returns after the process has ended and been reaped, so the connection to it is really gone.
  // Clearing pid lets the destructor call it again after a test has done so.
  void Stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }
  ~PrivateServer() { Stop(); }
};

TEST(X11Connection, LostServerEndsTheDialogsOnceAndNeverExits) {
  PrivateServer server;
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  auto connection = XConnection::Open(server.display.c_str());
  ASSERT_NE(connection, nullptr);
  int lostCalls = 0;
  // The handler refers to a local variable, so it has to be taken out again before the test
  // returns.
  SetDisplayLostHandler([&] { ++lostCalls; });
  {
    X11Presenter presenter(std::move(connection));
    Backend* previous = InstallBackend(&presenter);
    auto probe = std::make_unique<Probe>();
    probe->SetText("Doomed");
    probe->SetBounds({0, 0, 50, 50});
    probe->SetStyle(style::TopLevel);
    Window* w = CreateWindow(std::move(probe), nullptr);
    ASSERT_NE(w, nullptr);
    w->Show(true);
    server.Stop();
    // Waiting and pumping is how the presenter learns of the loss. The loop gives it up to 20
    // rounds of 50 ms and stops at the first call of the handler.
    for (int i = 0; i < 20 && lostCalls == 0; ++i) {
      pollfd wake{EventLoop::WakeFd(), POLLIN, 0};
      presenter.Wait(50ms, {&wake, 1});
      presenter.PumpInput();
    }
    EXPECT_TRUE(presenter.Connection().IsLost());
    // Everything after the loss is harmless: painting, titles, destroying.
    w->SetText("Still here");
    presenter.Paint(w->Handle(), DamageRegion(w->ClientRect()));
    presenter.PumpInput();
    DestroyWindow(w->Handle());
    // A window that could never be seen is not created.
    auto late = std::make_unique<Probe>();
    late->SetStyle(style::TopLevel);
    EXPECT_EQ(CreateWindow(std::move(late), nullptr), nullptr);
    InstallBackend(previous);
  }
  SetDisplayLostHandler(nullptr);
  // Checked after the presenter has been destroyed, so a second call from the later painting,
  // pumping, destroying or shutting down would be counted too.
  EXPECT_EQ(lostCalls, 1);
}

TEST(X11Frames, SixteenBitScreenGetsItsOwnPixelFormat) {
  PrivateServer server("64x64x16");
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  auto connection = XConnection::Open(server.display.c_str());
  ASSERT_NE(connection, nullptr);
  ASSERT_EQ(connection->Depth(), 16);
  auto top = x11::XTopLevel::Create(*connection, {1, "Frame", {0, 0, 8, 8}});
  ASSERT_NE(top, nullptr);
  top->Show();
  ASSERT_TRUE(top->Present(Bitmap(8, 8, Color::Rgb(10, 20, 30))));
  connection->Sync();
  Display* outside = XOpenDisplay(server.display.c_str());
  ASSERT_NE(outside, nullptr);
  XImage* image = XGetImage(outside, top->Id(), 0, 0, 8, 8, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  // 5-6-5 bits: the top bits of each channel.
  EXPECT_EQ(XGetPixel(image, 7, 7), (1u << 11) | (5u << 5) | 3u);
  XDestroyImage(image);
  XCloseDisplay(outside);
}

TEST(X11Frames, LargeFrameWithoutSharedMemoryReachesTheScreenInPieces) {
  // A server that takes requests of 4 MiB at most (its smallest): a frame of
  // 5.6 MB goes in pieces.
  constexpr int kWidth = 1400, kHeight = 1000;
  PrivateServer server("1400x1000x24", {"-maxbigreqsize", "1"});
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  setenv("CAMSETUI_NO_SHM", "1", 1);
  auto connection = XConnection::Open(server.display.c_str());
  // Needed while the connection was being opened and no longer, so it does not reach the tests
  // that follow.
  unsetenv("CAMSETUI_NO_SHM");
  ASSERT_NE(connection, nullptr);
  ASSERT_FALSE(connection->HasShm());
  // The frame takes 1400 * 1000 * 4 = 5,600,000 bytes. Were the limit above that, it would fit one
  // request and the splitting would go untested.
  ASSERT_LT(connection->MaxRequestBytes(), std::size_t{kWidth} * kHeight * 4);
  auto top = x11::XTopLevel::Create(*connection, {1, "Large", {0, 0, kWidth, kHeight}});
  ASSERT_NE(top, nullptr);
  Bitmap frame(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // Red and green together hold the row number and blue the low byte of the column, so a piece
    // put at the wrong height shows. Row 600, for example, has red 88 and green 2.
    for (int x = 0; x < kWidth; ++x) frame.Set(x, y, Color::Rgb(y & 0xFF, y >> 8, x & 0xFF));
  }
  top->Show();
  ASSERT_TRUE(top->Present(frame));
  connection->Sync();
  ASSERT_FALSE(connection->IsLost()) << "a request too long ends the connection";
  Display* outside = XOpenDisplay(server.display.c_str());
  ASSERT_NE(outside, nullptr);
  XImage* image = XGetImage(outside, top->Id(), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    // The first, middle and last column are enough to catch rows that are cut or shifted, without
    // reading 1.4 million pixels.
    for (int x : {0, kWidth / 2, kWidth - 1}) {
      const unsigned long want = (static_cast<unsigned long>(y & 0xFF) << 16) |
                                 (static_cast<unsigned long>(y >> 8) << 8) |
                                 static_cast<unsigned long>(x & 0xFF);
      // Counted and checked once, so that a broken frame gives one number and not thousands of
      // failures.
      wrong += XGetPixel(image, x, y) != want ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0);
  XDestroyImage(image);
  XCloseDisplay(outside);
}

}  // namespace
}  // namespace csu::ui
