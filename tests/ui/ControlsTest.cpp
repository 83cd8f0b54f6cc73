/*
 * Drives the UI controls the way a user would and checks the state, the notifications and the
 * images that result. The fixture puts each control into one shown top-level window; mouse, key
 * and character events are queued against that window in its own coordinates, the event loop is
 * run until idle, and the control under the pointer or with the focus reacts. Notifications come
 * back to the parent window, which stores them and replies with a value the test picks, so a test
 * can also play a parent that refuses a change. Tests of held buttons install a virtual clock
 * before pressing and advance it by hand. The image list tests at the end need no window and work
 * on bitmaps painted in memory.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ControlMetrics.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Static.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/controls/UpDown.h"
#include "ui/core/Clock.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Faults.h"
#include "ui/graphics/Bitmap.h"

namespace csu::ui {
namespace {

using testsupport::RecordingWindow;

// A parent that records the notifications of its controls and answers them.
class ControlsTest : public ::testing::Test {
 protected:
  // The parent has to exist and be shown before a control is added, since input is addressed to it
  // and finds the control by position. Its answer hook replies 0 to other messages and answer_ to
  // notifications, recording the event and the sender's text in the same step.
  void SetUp() override {
    parent_ = testsupport::MakeTopLevel();
    parent_->SetBounds({0, 0, 400, 300});
    parent_->Show(true);
    parent_->answer = [this](const Message& m) -> LResult {
      if (m.id != msg::Notify) return 0;
      const auto* e = reinterpret_cast<const NotifyEvent*>(m.lParam);
      events_.push_back(*e);
      texts_.push_back(FromHandle(e->source) ? FromHandle(e->source)->Text() : "");
      return answer_;
    };
  }
  // Destroys the window through its handle and then runs the loop once more, so that work still
  // queued for it is handled before the next test starts.
  void TearDown() override {
    DestroyWindow(parent_->Handle());
    EventLoop::RunUntilIdle();
  }

  // Creates a control of the given type inside the parent. Id, style, visibility and bounds are
  // set before the window is created, so creation already sees them. Ownership moves into
  // CreateWindowAs; the pointer returned is for use until the window is destroyed.
  template <class T>
  T* Add(int id, Rect r, uint32_t style = 0) {
    auto c = std::make_unique<T>();
    c->SetId(id);
    c->SetStyle(style);
    c->Show(true);
    c->SetBounds(r);
    return CreateWindowAs(std::move(c), parent_);
  }

  // Sends one mouse event and lets the loop handle it completely before returning, so a test can
  // check the state between a press, a move and a release. The position is relative to the parent,
  // not to the control.
  void Input(InputKind kind, Point at, int clicks = 1) {
    InputEvent e;
    e.kind = kind;
    e.window = parent_->Handle();
    e.position = at;
    e.clickCount = clicks;
    QueueInput(e);
    EventLoop::RunUntilIdle();
  }
  // Sends a press and a release per click and numbers the presses. With clicks = 2 the second
  // press carries the count 2, which makes it a double click; the first press still arrives as an
  // ordinary click.
  void ClickAt(Point at, int clicks = 1) {
    for (int i = 1; i <= clicks; ++i) {
      Input(InputKind::MouseDown, at, i);
      Input(InputKind::MouseUp, at);
    }
  }
  // Sends each byte as a code point of its own, so the text has to be ASCII. The cast keeps a
  // negative char from turning into a huge code point. The characters are queued together and
  // handled in one run of the loop.
  void TypeChars(std::string_view s) {
    for (char c : s) {
      InputEvent e;
      e.kind = InputKind::Char;
      e.window = parent_->Handle();
      e.codepoint = static_cast<unsigned char>(c);
      QueueInput(e);
    }
    EventLoop::RunUntilIdle();
  }
  // This helper hides the enumeration of the same name inside the fixture, which is why the tests
  // spell out csu::ui::Key for the key values. The key goes to the parent's window, so a test sets
  // the focus first.
  void Key(csu::ui::Key k, Modifiers mods = Modifiers::None) {
    InputEvent e;
    e.kind = InputKind::KeyDown;
    e.window = parent_->Handle();
    e.key = k;
    e.modifiers = mods;
    QueueInput(e);
    EventLoop::RunUntilIdle();
  }
  // Counts over the whole test and over all controls, because events_ is not cleared between
  // steps. A test with several steps compares against running totals or takes a count beforehand.
  int Count(Notification code) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [code](const NotifyEvent& e) { return e.code == code; }));
  }

  RecordingWindow* parent_ = nullptr;
  // Filled in step with texts_: the entry at an index in one belongs to the entry at the same
  // index in the other. The text is the one the sender had at the moment of the notification.
  std::vector<NotifyEvent> events_;
  std::vector<std::string> texts_;
  // The reply to each notification. 0 lets a change go ahead; the up-down and tab tests set it to
  // 1 to refuse one.
  LResult answer_ = 0;
};

TEST_F(ControlsTest, EditNotifiesEveryChangeIncludingTheProgramsButNotSilentOnes) {
  Edit* e = Add<Edit>(10, {10, 10, 100, 20});
  e->SetText("12");
  e->SetTextSilently("34");
  e->SetText("56");
  // Stops the test here if the count is wrong, because the next lines index into texts_.
  ASSERT_EQ(Count(Notification::EditChanged), 2);
  // The notification sees the new text already.
  EXPECT_EQ(texts_[0], "12");
  EXPECT_EQ(texts_[1], "56");
}

TEST_F(ControlsTest, EditUndoRestoresTheTextBeforeTheLastEditOnce) {
  Edit* e = Add<Edit>(10, {10, 10, 100, 20});
  e->SetTextSilently("3");
  // Text set silently by the program leaves no step to undo, so the call reports false.
  EXPECT_FALSE(e->Undo());
  SetFocus(e);
  e->SetSelection(1, 1);
  TypeChars("2");
  EXPECT_EQ(e->Text(), "32");
  EXPECT_TRUE(e->Undo());
  EXPECT_EQ(e->Text(), "3");
  // A second undo puts the edit back, as the one-step undo of a text field does.
  EXPECT_TRUE(e->Undo());
  EXPECT_EQ(e->Text(), "32");
  // Typing, undoing and undoing again notify once each. The silent text and the refused undo add
  // nothing.
  EXPECT_EQ(Count(Notification::EditChanged), 3);
}

// Ctrl+Backspace takes the spaces before the caret and the word (or run of
// punctuation) before them; with a selection it takes the selection.
TEST_F(ControlsTest, CtrlBackspaceDeletesTheWordBeforeTheCaret) {
  struct Case {
    std::string text;
    TextSelection selection;
    std::string expected;
    std::size_t caret;
  };
  // Offsets count UTF-8 bytes: the first word of the fifth row has five letters, two of them two
  // bytes long, so 7 is the end of that word. At 8 in the path the run before the caret is the
  // slash alone; at 7 it is the word "to", which leaves both slashes standing.
  const Case cases[] = {
      {"hello world", {11, 11}, "hello ", 6},
      {"hello world  ", {13, 13}, "hello ", 6},
      {"path/to/file", {8, 8}, "path/tofile", 7},
      {"path/to/file", {7, 7}, "path//file", 5},
      {"gr\u00FC\u00DFe welt", {7, 7}, " welt", 0},
      {"hello world", {0, 5}, " world", 0},
      {"hello", {0, 0}, "hello", 0},
  };
  for (const Case& c : cases) {
    Edit* e = Add<Edit>(10, {10, 10, 100, 20});
    e->SetTextSilently(c.text);
    SetFocus(e);
    e->SetSelection(c.selection.start, c.selection.end);
    Key(csu::ui::Key::Backspace, Modifiers::Control);
    EXPECT_EQ(e->Text(), c.expected) << c.text << " at " << c.selection.end;
    EXPECT_EQ(e->Selection(), (TextSelection{c.caret, c.caret})) << c.text;
    // Each case starts with a new edit at the same place, so the old one has to go before the next
    // is added.
    DestroyWindow(e->Handle());
  }
}

// Ctrl+Z undoes the user's last change once (again redoes it); what the
// program set is not the user's to undo, and a read-only edit keeps its text.
TEST_F(ControlsTest, CtrlZUndoesTheUsersLastChange) {
  Edit* e = Add<Edit>(10, {10, 10, 100, 20});
  e->SetText("camera");
  SetFocus(e);
  // The text came from SetText, not from the user, so the key has nothing to take back and must
  // not empty the field.
  Key(LetterKey('Z'), Modifiers::Control);
  EXPECT_EQ(e->Text(), "camera");
  e->SetSelection(6, 6);
  TypeChars("s");
  // The caret stands behind "cameras", one word, so the whole text goes. This deletion replaces
  // the typed "s" as the step that can be undone.
  Key(csu::ui::Key::Backspace, Modifiers::Control);
  EXPECT_EQ(e->Text(), "");
  Key(LetterKey('Z'), Modifiers::Control);
  EXPECT_EQ(e->Text(), "cameras");
  EXPECT_EQ(e->Selection(), (TextSelection{0, 7})) << "the word comes back selected";
  Key(LetterKey('Z'), Modifiers::Control);
  EXPECT_EQ(e->Text(), "");
  // Brings "cameras" back once more, so that the read-only edit below has a text to lose, with an
  // undo step pending and the word selected. Without this line both keys would work on an empty
  // field.
  Key(LetterKey('Z'), Modifiers::Control);
  e->SetReadOnly(true);
  for (auto [key, mods] : {std::pair{LetterKey('Z'), Modifiers::Control},
                           std::pair{csu::ui::Key::Backspace, Modifiers::Control}}) {
    Key(key, mods);
    EXPECT_EQ(e->Text(), "cameras");
  }
}

TEST_F(ControlsTest, TypedInputHonoursDigitsOnlyLimitReadOnlyAndSelection) {
  struct Case {
    uint32_t style;
    std::size_t limit;
    std::string start;
    TextSelection selection;
    std::string typed;
    std::string expected;
  };
  // A limit of 0 means no limit. Typed characters are judged one at a time: "1a2-3" in a
  // digits-only edit loses the letter and the dash and keeps 123, whereas a paste with a wrong
  // character is refused as a whole. In the last row E replaces the selected "ell" and Y follows
  // at the caret.
  const Case cases[] = {
      {style::EditDigitsOnly, 0, "", {0, 0}, "1a2-3", "123"},
      {0, 4, "ab", {2, 2}, "cdef", "abcd"},
      {0, 2, "ab", {0, 2}, "xy", "xy"},  // typing over the selection stays within the limit
      {style::EditReadOnly, 0, "fixed", {5, 5}, "x", "fixed"},
      {0, 0, "hello", {1, 4}, "EY", "hEYo"},
  };
  for (const Case& c : cases) {
    Edit* e = Add<Edit>(10, {10, 10, 100, 20}, c.style);
    e->SetLimit(c.limit);
    e->SetTextSilently(c.start);
    SetFocus(e);
    e->SetSelection(c.selection.start, c.selection.end);
    TypeChars(c.typed);
    EXPECT_EQ(e->Text(), c.expected) << c.typed;
    DestroyWindow(e->Handle());
  }
}

TEST_F(ControlsTest, OnlyEditsThatCanTakeComposedTextUseTheInputMethod) {
  // The input method costs a connection and Xlib's pages: digits, read-only
  // text and edits whose owner turned it off never need it.
  const struct {
    uint32_t style;
    bool enabled;
    bool takes;
  } cases[] = {{0, true, true},
               {style::EditDigitsOnly, true, false},
               {style::EditReadOnly, true, false},
               {0, false, false}};
  // The first case is the plain edit that takes composed text; each of the others changes one
  // condition, which is enough to turn it off.
  for (const auto& c : cases) {
    Edit* e = Add<Edit>(10, {10, 10, 100, 20}, c.style);
    e->SetInputMethodEnabled(c.enabled);
    EXPECT_EQ(e->TakesComposedText(), c.takes) << c.style << " " << c.enabled;
    DestroyWindow(e->Handle());
  }
}

TEST_F(ControlsTest, PasteHonoursDigitsOnlyOneLineLimitAndReadOnly) {
  struct Case {
    uint32_t style;
    std::size_t limit;
    std::string start;
    TextSelection selection;
    std::string pasted;
    bool taken;
    std::string expected;
  };
  // The limit counts bytes, not characters. With limit 5, "ab" plus "c" and the two-byte letter
  // makes 5, so the "d" is dropped although the result would have five characters. With limit 4
  // one byte would be left for that letter, so it is left out whole rather than split. A paste
  // that is cut short still counts as taken.
  const Case cases[] = {
      {style::EditDigitsOnly, 0, "20", {2, 2}, "26", true, "2026"},
      {style::EditDigitsOnly, 0, "20", {2, 2}, "2a6", false, "20"},  // refused whole
      {style::EditDigitsOnly, 0, "20", {2, 2}, " 26", false, "20"},
      {0, 0, "", {0, 0}, "first\r\nsecond", true, "first"},  // a single line takes one line
      {style::EditMultiLine, 0, "", {0, 0}, "a\r\nb", true, "a\r\nb"},
      {0,
       5,
       "ab",
       {2, 2},
       "c\xC3\xA9"
       "d",
       true,
       "abc\xC3\xA9"},  // cut between characters
      {0, 4, "ab", {2, 2}, "c\xC3\xA9", true, "abc"},
      {0, 2, "ab", {0, 2}, "xy", true, "xy"},  // over the selection
      {0, 2, "ab", {2, 2}, "x", false, "ab"},  // no room left
      {style::EditReadOnly, 0, "fixed", {5, 5}, "x", false, "fixed"},
      {0, 0, "abc", {1, 2}, "", false, "abc"},
  };
  for (const Case& c : cases) {
    Edit* e = Add<Edit>(10, {10, 10, 100, 20}, c.style);
    e->SetLimit(c.limit);
    e->SetTextSilently(c.start);
    e->SetSelection(c.selection.start, c.selection.end);
    // The events of earlier cases are still in the list, so the case is judged by the difference:
    // one notification for a paste that was taken, none for a refused one.
    const int before = Count(Notification::EditChanged);
    EXPECT_EQ(e->Paste(c.pasted), c.taken) << c.pasted;
    EXPECT_EQ(e->Text(), c.expected) << c.pasted;
    EXPECT_EQ(Count(Notification::EditChanged) - before, c.taken ? 1 : 0) << c.pasted;
    DestroyWindow(e->Handle());
  }
  // Disabling blocks a paste just as read-only does, even with an empty field and no limit.
  Edit* disabled = Add<Edit>(10, {10, 10, 100, 20});
  disabled->Enable(false);
  EXPECT_FALSE(disabled->Paste("x"));
  EXPECT_EQ(disabled->Text(), "");
}

TEST_F(ControlsTest, EditKeysEditAndMoveTheCaret) {
  Edit* e = Add<Edit>(10, {10, 10, 100, 20});
  e->SetTextSilently("abc");
  SetFocus(e);
  e->SetSelection(3, 3);
  Key(csu::ui::Key::Backspace);
  EXPECT_EQ(e->Text(), "ab");
  Key(csu::ui::Key::Home);
  Key(csu::ui::Key::Delete);
  EXPECT_EQ(e->Text(), "b");
  Key(csu::ui::Key::End, Modifiers::None);
  Key(csu::ui::Key::Left, Modifiers::Shift);
  // Start is where the selection was begun and end is where the caret stands, so extending to the
  // left gives an end smaller than the start. Code that needs the lower offset has to order the
  // two itself.
  EXPECT_EQ(e->Selection(), (TextSelection{1, 0}));
}

// A single line longer than the field scrolls with the caret. A click lands
// on the character under the pointer in the scrolled text, and the view
// moves only as far as the caret needs.
TEST_F(ControlsTest, AClickOnAScrolledLineLandsOnTheCharacterUnderThePointer) {
  Edit* e = Add<Edit>(10, {10, 10, 60, 20}, style::Border);
  SetFocus(e);
  TypeChars("abcdefghijklmnopqrstuvwxyz0123456789");
  // Remembered as the reference for the rest of the test: typing left the caret at the end, and
  // the view scrolled just far enough to show it.
  const std::size_t first = e->FirstVisibleOffset();
  ASSERT_GT(first, 0u) << "the line scrolled with the caret";
  const int textLeft = 10 + 2 + e->TextMargin(1);  // inside the border and the margin
  // One pixel into the first visible character, which puts the caret in front of it. A click that
  // ignored the scrolling would give offset 0 instead.
  ClickAt({textLeft + 1, 20});
  EXPECT_EQ(e->Selection(), (TextSelection{first, first}));
  EXPECT_EQ(e->FirstVisibleOffset(), first) << "the view stays where it was";
  Key(csu::ui::Key::Home);
  EXPECT_EQ(e->FirstVisibleOffset(), 0u);
  ClickAt({textLeft + 1, 20});
  EXPECT_EQ(e->Selection(), (TextSelection{0, 0}));
  Key(csu::ui::Key::End);
  // Going to the end from the unscrolled view arrives at the same offset as typing did, so the
  // scroll position depends on the caret and not on the way it got there.
  EXPECT_EQ(e->FirstVisibleOffset(), first);
  // Removing text brings the view back as far as the field allows.
  e->SetText("abc");
  EXPECT_EQ(e->FirstVisibleOffset(), 0u);
}

// Centred and right-aligned text takes clicks where it is painted: the
// painter centres a line in the text area, or ends it a pixel short of its
// right edge, leaving room for the caret.
TEST_F(ControlsTest, AClickOnAlignedTextLandsOnTheCharacterUnderThePointer) {
  const struct {
    uint32_t style;
    std::function<int(const Rect& area, int width)> lineX;
  } cases[] = {
      {style::EditCenter, [](const Rect& a, int w) { return a.x + (a.width - w) / 2; }},
      {style::EditRight, [](const Rect& a, int w) { return a.Right() - w - 1; }},
      {style::EditRight | style::EditMultiLine | style::VerticalScroll,
       [](const Rect& a, int w) { return a.Right() - w - 1; }},
  };
  int id = 20;
  for (const auto& c : cases) {
    Edit* e = Add<Edit>(++id, {10, 10, 120, 40}, style::Border | c.style);
    e->SetText("abcdef");
    // The left edge of the "d": the start of the line plus the width of the three letters before
    // it. The click goes one pixel further in, so the caret is expected at offset 3. The sum is
    // relative to the edit, hence the 10 added for its place in the parent.
    const int x = c.lineX(e->TextRect(), MeasureText("abcdef")) + MeasureText("abc");
    ClickAt({10 + x + 1, 10 + 2 + TextLineHeight() / 2});
    EXPECT_EQ(e->Selection(), (TextSelection{3, 3})) << c.style;
    DestroyWindow(e->Handle());
  }
}

TEST_F(ControlsTest, MultiLineEditScrollsToTheCaretAndReportsScrolling) {
  Edit* e = Add<Edit>(
      10, {10, 10, 100, 30},
      style::EditMultiLine | style::EditReadOnly | style::EditAutoVScroll | style::VerticalScroll);
  std::string text;
  // The last line ends with a break as well, so 20 numbered lines make 21, the last one empty.
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
  e->SetText(text);
  EXPECT_EQ(e->LineCount(), 21);
  EXPECT_GT(e->FirstVisibleLine(), 0);
  EXPECT_LE(e->LineOfOffset(e->Selection().end), e->FirstVisibleLine() + e->VisibleLineCount());
  // Asks for far more lines than there are; the view stops at the first line.
  e->ScrollLines(-100);
  EXPECT_EQ(e->FirstVisibleLine(), 0);
  int scrolls = 0;
  // Installed after the scrolling above, so the counter starts with the user's own actions.
  // Returning nullopt passes the message on to the control, which still has to act on it.
  e->SetMessageHook([&](Window&, const Message& m) -> std::optional<LResult> {
    if (m.id == msg::Scroll) ++scrolls;
    return std::nullopt;
  });
  // The wheel and the scroll bar's lower arrow move the text as a user would.
  InputEvent wheel;
  wheel.kind = InputKind::Wheel;
  wheel.window = parent_->Handle();
  wheel.position = e->Bounds().Center();
  // One notch towards the user, which moves the view down three lines, from 0 to 3.
  wheel.wheel = -1;
  QueueInput(wheel);
  EventLoop::RunUntilIdle();
  EXPECT_EQ(e->FirstVisibleLine(), 3);
  // The control reports its scroll bar in its own coordinates, while clicks are given in the
  // parent's, so the rectangle is shifted by the control's position.
  Rect bar = e->VerticalScrollBarRect().Translated(e->Bounds().x, e->Bounds().y);
  ClickAt({bar.x + 2, bar.Bottom() - 2});
  EXPECT_EQ(e->FirstVisibleLine(), 4);
  // One message for the wheel and one for the arrow: the wheel's three lines are reported as a
  // single scroll.
  EXPECT_EQ(scrolls, 2);
}

TEST_F(ControlsTest, MultiLineEditScrollBarDragsItsThumbAndRepeatsAHeldArrow) {
  // Time stands still unless the test moves it, so the number of repeats does not depend on the
  // speed of the machine. The clock is in place before the arrow is pressed.
  VirtualClock clock;
  ScopedClock scoped(clock);
  Edit* e = Add<Edit>(10, {10, 10, 100, 60},
                      style::EditMultiLine | style::EditReadOnly | style::VerticalScroll);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  e->SetText(text);
  e->ScrollLines(-100);
  // The highest line that can be at the top with the view still full. The check below leaves room
  // for the four steps back taken later.
  const int last = e->LineCount() - e->VisibleLineCount();
  ASSERT_GT(last, 5);
  auto origin = [&] { return e->BoundsInTopLevel().Origin(); };
  auto at = [&](Point p) { return Point{origin().x + p.x, origin().y + p.y}; };
  // Without a border the bar sits at the very right edge, where it is painted.
  EXPECT_EQ(e->VerticalScrollBarRect().Right(), e->Bounds().width);
  // The thumb follows the mouse to the end, even below the control.
  const ScrollBarGeometry g = e->ScrollBar();
  const Point grab = at({g.thumb.x + 2, g.thumb.y + 2});
  Input(InputKind::MouseDown, grab);
  EXPECT_EQ(e->PressedScrollBarPart(), ScrollBarPart::Thumb);
  // 400 pixels down is outside the control and outside the 300 pixel high parent, so the drag
  // holds only if the control keeps receiving the mouse after the press.
  Input(InputKind::MouseMove, {grab.x, grab.y + 400});
  EXPECT_EQ(e->FirstVisibleLine(), last);
  Input(InputKind::MouseUp, {grab.x, grab.y + 400});
  EXPECT_EQ(e->PressedScrollBarPart(), ScrollBarPart::None);
  EXPECT_EQ(e->Selection().start, e->Selection().end) << "dragging the thumb selects no text";
  // A held up arrow steps, pauses, then repeats until it is released.
  const Point up = at(e->ScrollBar().backArrow.Center());
  Input(InputKind::MouseDown, up);
  EXPECT_EQ(e->FirstVisibleLine(), last - 1);
  // The press itself has made one step. The delay brings the first repeat and each interval
  // another, so three waits lead from last - 1 to last - 4.
  for (uint32_t ms : {HoldRepeat::kDelayMs, HoldRepeat::kIntervalMs, HoldRepeat::kIntervalMs}) {
    clock.Advance(Milliseconds(ms));
    EventLoop::RunUntilIdle();
  }
  EXPECT_EQ(e->FirstVisibleLine(), last - 4);
  Input(InputKind::MouseUp, up);
  // Three times the delay would be enough for several repeats if the release had not ended them.
  clock.Advance(Milliseconds(HoldRepeat::kDelayMs * 3));
  EventLoop::RunUntilIdle();
  EXPECT_EQ(e->FirstVisibleLine(), last - 4);
  // The track pages towards the pointer: above the thumb it scrolls up.
  const ScrollBarGeometry h = e->ScrollBar();
  ClickAt(at({h.track.x + 2, h.track.y + 1}));
  EXPECT_EQ(e->FirstVisibleLine(), std::max(0, last - 4 - e->VisibleLineCount()));
}

TEST_F(ControlsTest, ClickingAButtonCentreNotifiesClickedButReleasingOutsideDoesNot) {
  Button* b = Add<Button>(1305, {50, 50, 80, 24}, style::TabStop);
  ClickAt(b->Bounds().Center());
  EXPECT_EQ(Count(Notification::Clicked), 1);
  EXPECT_EQ(FocusedWindow(), b);
  Input(InputKind::MouseDown, b->Bounds().Center());
  EXPECT_TRUE(b->IsPressed());
  // Leaving with the mouse held raises the button again, and the release out there no longer
  // counts as a click.
  Input(InputKind::MouseMove, {300, 250});
  EXPECT_FALSE(b->IsPressed());
  Input(InputKind::MouseUp, {300, 250});
  EXPECT_EQ(Count(Notification::Clicked), 1);
  // A disabled button lets the click reach its parent and stays silent.
  b->Enable(false);
  ClickAt(b->Bounds().Center());
  EXPECT_EQ(Count(Notification::Clicked), 1);
}

TEST_F(ControlsTest, ADisabledFrameAroundFieldsLetsTheFieldUnderThePointerHaveTheClick) {
  // As the date box: a disabled, read-only edit drawn as the frame, created
  // before the fields it surrounds.
  Edit* frame = Add<Edit>(1, {10, 10, 120, 24}, style::EditReadOnly | style::Border);
  frame->Enable(false);
  Edit* month = Add<Edit>(2, {12, 12, 30, 20}, style::TabStop);
  Edit* day = Add<Edit>(3, {50, 12, 30, 20}, style::TabStop);
  ClickAt(day->Bounds().Center());
  EXPECT_EQ(FocusedWindow(), day);
  ClickAt(month->Bounds().Center());
  EXPECT_EQ(FocusedWindow(), month);
  // Where no field is, the click reaches the parent and moves no focus.
  ClickAt({45, 30});
  // The point at x 45 lies in the gap between the month, which ends at 42, and the day, which
  // starts at 50. Just the disabled frame is there, and it must not take the focus.
  EXPECT_EQ(FocusedWindow(), month);
}

TEST_F(ControlsTest, CheckBoxesCycleTheirStatesAndTheStyleCanChange) {
  Button* b = Add<Button>(20, {10, 10, 100, 16}, style::ButtonAutoThreeState);
  std::vector<CheckState> seen;
  for (int i = 0; i < 4; ++i) {
    ClickAt(b->Bounds().Center());
    seen.push_back(b->Check());
  }
  EXPECT_EQ(seen, (std::vector<CheckState>{CheckState::Checked, CheckState::Indeterminate,
                                           CheckState::Unchecked, CheckState::Checked}));
  b->SetCheck(CheckState::Indeterminate);
  // A two-state box cannot show the third state, so changing the kind turns it into checked.
  // Setting it later, as at the end of this test, gives the same result.
  b->SetKind(ButtonKind::AutoCheckBox);
  EXPECT_EQ(b->Check(), CheckState::Checked);
  ClickAt(b->Bounds().Center());
  ClickAt(b->Bounds().Center());
  EXPECT_EQ(b->Check(), CheckState::Checked);  // two-state now: checked, empty, checked
  b->SetCheck(CheckState::Indeterminate);
  EXPECT_EQ(b->Check(), CheckState::Checked);
}

TEST_F(ControlsTest, AutomaticRadioButtonsKeepOneCheckedPerGroup) {
  // The group style marks the start of a group and the buttons created after it belong to it until
  // the next such mark. So the second button shares a group with the first, and the third stands
  // alone and keeps its check.
  Button* a = Add<Button>(1, {10, 10, 80, 16}, style::ButtonAutoRadio | style::Group);
  Button* b = Add<Button>(2, {10, 30, 80, 16}, style::ButtonAutoRadio);
  Button* other = Add<Button>(3, {10, 50, 80, 16}, style::ButtonAutoRadio | style::Group);
  other->SetCheck(CheckState::Checked);
  ClickAt(a->Bounds().Center());
  ClickAt(b->Bounds().Center());
  EXPECT_FALSE(a->IsChecked());
  EXPECT_TRUE(b->IsChecked());
  EXPECT_TRUE(other->IsChecked());
}

TEST_F(ControlsTest, UpDownAsksItsParentFirstAndANonzeroAnswerKeepsThePosition) {
  Edit* buddy = Add<Edit>(30, {10, 10, 40, 20});
  UpDown* u = Add<UpDown>(31, {50, 10, 16, 20}, style::UpDownSetBuddyText);
  u->SetRange(0, 3);
  u->SetBuddy(buddy->Handle());
  Point up = u->BoundsInTopLevel().Translated(0, 0).Origin();
  up = {up.x + 8, up.y + 3};
  ClickAt(up);
  // Also makes sure that the search below finds an event before it is dereferenced.
  ASSERT_EQ(Count(Notification::Delta), 1);
  auto delta = std::find_if(events_.begin(), events_.end(),
                            [](const NotifyEvent& e) { return e.code == Notification::Delta; });
  // The notification is sent before the step: it carries the old position 0 and the intended
  // change of 1, which gives the parent the chance to refuse.
  EXPECT_EQ(delta->position, 0);
  EXPECT_EQ(delta->delta, 1);
  EXPECT_EQ(u->Position(), 1);
  EXPECT_EQ(buddy->Text(), "1");
  answer_ = 1;
  ClickAt(up);
  EXPECT_EQ(u->Position(), 1);
  EXPECT_EQ(buddy->Text(), "1");
  answer_ = 0;
  // 14 pixels further down is 17 below the top of the 20 pixel high control, on the lower arrow.
  ClickAt({up.x, up.y + 14});
  EXPECT_EQ(u->Position(), 0);
  u->Step(-1);  // clamped at the minimum without wrapping
  EXPECT_EQ(u->Position(), 0);
  // The first argument names styles to remove, the second those to add. With wrapping on, the same
  // step down from 0 lands on the maximum, 3.
  u->ModifyStyle(0, style::UpDownWrap);
  u->Step(-1);
  EXPECT_EQ(u->Position(), 3);
}

TEST_F(ControlsTest, HoldingAnUpDownArrowRepeatsTheStepWhileThePointerStaysOnIt) {
  VirtualClock clock;
  ScopedClock scoped(clock);
  UpDown* u = Add<UpDown>(31, {50, 10, 16, 20});
  u->SetRange(0, 100);
  const Point up = u->BoundsInTopLevel().Translated(8, 3).Origin();
  const Point elsewhere = {200, 200};
  auto wait = [&](uint32_t ms) {
    clock.Advance(Milliseconds(ms));
    EventLoop::RunUntilIdle();
  };
  Input(InputKind::MouseDown, up);
  EXPECT_EQ(u->Position(), 1);
  // Checks both sides of the delay: one millisecond short of it nothing has happened, and the next
  // one brings the first repeat.
  wait(HoldRepeat::kDelayMs - 1);
  EXPECT_EQ(u->Position(), 1);
  wait(1);
  EXPECT_EQ(u->Position(), 2);
  wait(HoldRepeat::kIntervalMs);
  wait(HoldRepeat::kIntervalMs);
  EXPECT_EQ(u->Position(), 4);
  // Off the arrow the repeat pauses and the arrow looks raised; back on, it goes on.
  Input(InputKind::MouseMove, elsewhere);
  EXPECT_EQ(u->PressedPart(), UpDown::Part::None);
  // The intervals spent away from the arrow are lost, not saved up: back on it, one interval gives
  // one step, from 4 to 5.
  wait(HoldRepeat::kIntervalMs * 3);
  EXPECT_EQ(u->Position(), 4);
  Input(InputKind::MouseMove, up);
  EXPECT_EQ(u->PressedPart(), UpDown::Part::Up);
  wait(HoldRepeat::kIntervalMs);
  EXPECT_EQ(u->Position(), 5);
  Input(InputKind::MouseUp, up);
  wait(HoldRepeat::kDelayMs * 4);
  EXPECT_EQ(u->Position(), 5);
  EXPECT_EQ(Count(Notification::Delta), 5);
  // A parent that destroys the control from a repeated step ends the repeat cleanly.
  const WindowHandle h = u->Handle();
  Input(InputKind::MouseDown, up);
  // Replaces the recording hook after the press has made its first step, so the destruction falls
  // on the repeat. The handle is captured instead of the control's pointer, which is not valid
  // once the window is gone.
  parent_->answer = [h](const Message& m) -> LResult {
    if (m.id == msg::Notify) DestroyWindow(h);
    return 1;
  };
  wait(HoldRepeat::kDelayMs);
  EXPECT_FALSE(IsWindow(h));
  // Runs on long enough for further repeats to be due; none may reach the destroyed control.
  wait(HoldRepeat::kDelayMs * 4);
}

TEST_F(ControlsTest, TabChangeIsVetoedByAnAnswerOfOne) {
  TabControl* t = Add<TabControl>(1049, {0, 0, 300, 200});
  t->AddItem("Basic Settings", 11);
  t->AddItem("Detailed Settings", 22);
  // The first tab added becomes the selected one without a call, unlike the list box, which starts
  // with no selection.
  EXPECT_EQ(t->Selection(), 0);
  answer_ = 1;
  ClickAt(t->ItemRect(1).Center());
  EXPECT_EQ(t->Selection(), 0);
  // The question was asked once and refused, so the report of a change must not follow.
  EXPECT_EQ(Count(Notification::SelectionChanging), 1);
  EXPECT_EQ(Count(Notification::SelectionChanged), 0);
  answer_ = 0;
  ClickAt(t->ItemRect(1).Center());
  EXPECT_EQ(t->Selection(), 1);
  ASSERT_EQ(events_.back().code, Notification::SelectionChanged);
  EXPECT_EQ(events_.back().position, 1);
  // The program's selection sends nothing.
  std::size_t before = events_.size();
  t->SetSelection(0);
  EXPECT_EQ(events_.size(), before);
  EXPECT_FALSE(t->SetSelection(2));
}

TEST_F(ControlsTest, TabItemsWrapIntoRowsAndKeepSelectionAcrossRemoval) {
  TabControl* t = Add<TabControl>(1, {0, 0, 120, 200}, style::TabMultiLine);
  for (const char* name : {"One", "Two", "Three", "Four", "Five"}) t->AddItem(name);
  EXPECT_GT(t->RowCount(), 1);
  for (int i = 0; i < t->Count(); ++i) {
    Rect r = t->ItemRect(i);
    EXPECT_LE(r.Right(), 120) << i;
    // The hit test has to agree with the layout in each row: the centre of a tab leads back to its
    // own index.
    EXPECT_EQ(t->ItemIndexAt(r.Center()), i);
  }
  EXPECT_GE(t->DisplayArea().y, t->ItemRect(t->Count() - 1).Bottom());
  t->SetSelection(3);
  // The selection follows the tab, not the number: removing "Two" moves the selected "Four" from 3
  // to 2. Removing the selected tab itself leaves -1, and no neighbour takes over.
  EXPECT_TRUE(t->RemoveItem(1));
  EXPECT_EQ(t->Selection(), 2);
  EXPECT_TRUE(t->RemoveItem(2));
  EXPECT_EQ(t->Selection(), -1);
  EXPECT_FALSE(t->RemoveItem(10));
}

TEST_F(ControlsTest, ListBoxReportsUserSelectionAndDoubleClickAndAllowsNoSelection) {
  ListBox* l = Add<ListBox>(1174, {10, 10, 150, 80}, style::ListNotify);
  l->AddItem("Set 1", 0);
  l->AddItem("Set 2", 1);
  l->AddItem("Set 3", 2);
  EXPECT_EQ(l->Selection(), -1);
  Rect item = l->ItemRect(1).Translated(l->Bounds().x, l->Bounds().y);
  ClickAt(item.Center());
  EXPECT_EQ(l->Selection(), 1);
  EXPECT_EQ(l->ItemData(l->Selection()), 1u);
  // The first of the two presses lands on the item already selected, so the change is still
  // counted once and just the double click is new.
  ClickAt(item.Center(), 2);
  EXPECT_EQ(Count(Notification::SelectionChanged), 1);
  EXPECT_EQ(Count(Notification::DoubleClicked), 1);
  // -1 is the valid way to clear the selection; an index past the end is refused and leaves things
  // as they are.
  EXPECT_TRUE(l->SetSelection(-1));
  EXPECT_FALSE(l->SetSelection(3));
  EXPECT_EQ(l->Selection(), -1);
}

TEST_F(ControlsTest, DropDownListOpensAndTakesTheClickedItem) {
  ComboBox* c = Add<ComboBox>(40, {10, 10, 120, 20});
  c->AddItem("Low", 10);
  c->AddItem("Normal", 20);
  c->AddItem("High", 30);
  ClickAt(c->Bounds().Center());
  EXPECT_TRUE(c->IsDropped());
  // The rectangle of a dropped item is relative to the combo box, so it is shifted into the
  // parent's coordinates before the click.
  Rect item = c->DropItemRect(2).Translated(c->Bounds().x, c->Bounds().y);
  ClickAt(item.Center());
  EXPECT_FALSE(c->IsDropped());
  EXPECT_EQ(c->Selection(), 2);
  EXPECT_EQ(c->ItemData(2), 30u);
  EXPECT_EQ(Count(Notification::SelectionChanged), 1);
  SetFocus(c);
  // With the list closed an arrow key changes the choice directly, here from 2 to 1, and counts as
  // a change by the user.
  Key(csu::ui::Key::Up);
  EXPECT_EQ(c->Selection(), 1);
  EXPECT_EQ(Count(Notification::SelectionChanged), 2);
  // Removes the chosen item, after which nothing is chosen.
  EXPECT_TRUE(c->RemoveItem(1));
  EXPECT_EQ(c->Selection(), -1);
}

TEST_F(ControlsTest, DropDownListOpensAndClosesFromTheKeyboardWithoutChangingTheChoice) {
  struct Case {
    csu::ui::Key key;
    Modifiers mods;
  };
  const Case cases[] = {{csu::ui::Key::F4, Modifiers::None},
                        {csu::ui::Key::Down, Modifiers::Alt},
                        {csu::ui::Key::Up, Modifiers::Alt}};
  ComboBox* c = Add<ComboBox>(40, {10, 10, 120, 20});
  for (const char* item : {"Low", "Normal", "High"}) c->AddItem(item);
  c->SetSelection(1);
  SetFocus(c);
  // The same key opens the list and closes it again. Neither step may touch the choice, nor send a
  // change, which the count after the loop confirms.
  for (const Case& k : cases) {
    Key(k.key, k.mods);
    EXPECT_TRUE(c->IsDropped()) << static_cast<int>(k.key);
    Key(k.key, k.mods);
    EXPECT_FALSE(c->IsDropped()) << static_cast<int>(k.key);
    EXPECT_EQ(c->Selection(), 1);
  }
  EXPECT_EQ(Count(Notification::SelectionChanged), 0);
  Key(csu::ui::Key::Down);
  EXPECT_FALSE(c->IsDropped());
  EXPECT_EQ(c->Selection(), 2);
}

TEST_F(ControlsTest, TrackbarMovesByUserInputWithinItsRangeAndTicksEveryStep) {
  Trackbar* t =
      Add<Trackbar>(1255, {10, 10, 200, 30}, style::TrackAutoTicks | style::TrackTicksAbove);
  t->SetRange(0, 2);
  t->SetPosition(1);
  EXPECT_EQ(t->Ticks(), (std::vector<int>{0, 1, 2}));
  SetFocus(t);
  Key(csu::ui::Key::Right);
  Key(csu::ui::Key::Right);
  EXPECT_EQ(t->Position(), 2);
  // The second key press finds the thumb at the end of the range; as nothing moves, nothing is
  // reported.
  EXPECT_EQ(Count(Notification::Scrolled), 1);
  Rect c = t->ChannelRect().Translated(t->Bounds().x, t->Bounds().y);
  ClickAt({c.x + 1, c.y + c.height / 2});
  EXPECT_EQ(t->Position(), 1);  // one page towards the click
  t->SetPosition(7);
  EXPECT_EQ(t->Position(), 2);
}

TEST_F(ControlsTest, StaticsLetTheMouseThroughUnlessTheyReportMovement) {
  Static* plain = Add<Static>(1, {0, 0, 200, 100});
  Static* hover = Add<Static>(1267, {0, 100, 200, 20}, style::ReportMouseMove);
  Input(InputKind::MouseMove, {5, 5});
  EXPECT_EQ(Count(Notification::MouseMoved), 0);
  EXPECT_TRUE(plain->IsTransparentToMouse());
  Input(InputKind::MouseMove, {5, 105});
  ASSERT_EQ(Count(Notification::MouseMoved), 1);
  EXPECT_EQ(events_.back().controlId, 1267);
  // The point is relative to the control: it starts at y 100, so 105 in the parent becomes 5.
  EXPECT_EQ(events_.back().point, (Point{5, 5}));
  (void)hover;
}

TEST(ImageListTest, CutsAStripIntoImagesWithATransparentColour) {
  Bitmap strip(24, 12, Color::Rgb(0, 128, 128));
  // Pixel 13 of the strip is pixel 1 of the second image, as each image is 12 wide.
  strip.Set(13, 0, colors::Black);
  auto list = ImageList::FromStrip(strip, 12, 0x008080);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->ImageSize(), (Size{12, 12}));
  EXPECT_EQ(list->Image(1)->At(1, 0), colors::Black);
  EXPECT_EQ(list->Image(0)->At(0, 0).a, 0);
  EXPECT_EQ(list->Image(2), nullptr);
  EXPECT_EQ(ImageList::FromStrip(strip, 0, 0), nullptr);
  EXPECT_EQ(ImageList::FromStrip(Bitmap(), 12, 0), nullptr);
}

TEST(ImageListTest, BuildsCrispImagesForTheDisplayScaleFromTheStripDrawnForIt) {
  // Two images of 12 x 12 at scale 1; the 2x strip has a one-pixel detail that
  // enlarging the 1x strip cannot give.
  const Color teal = Color::Rgb(0, 128, 128);
  const Color red = Color::Rgb(255, 0, 0);
  auto strip1 = std::make_shared<Bitmap>(24, 12, teal);
  strip1->Set(13, 0, colors::Black);
  auto strip2 = std::make_shared<Bitmap>(48, 24, teal);
  // The second image of the 2x strip starts at 24, so the red dot is its pixel 3, 1.
  strip2->Set(24 + 3, 1, red);
  struct Case {
    int scale;
    bool has2x;  // without, the source answers with the 1x strip for every scale
    Point mark;  // in image 1, at screen size
    Point beside;
    Color colour;
  };
  // Enlarging repeats pixels, so the mark is the last screen pixel of the block and the neighbour
  // lies just past it. At scale 3 the dot at 1, 0 covers x 3 to 5 and y 0 to 2; at scale 4 the red
  // dot at 3, 1 covers x 6 to 7 and y 2 to 3. In the second row the neighbour 2, 1 is transparent,
  // whereas an enlarged 1x strip would be black there.
  const Case cases[] = {
      {1, true, {1, 0}, {2, 0}, colors::Black},
      {2, true, {3, 1}, {2, 1}, red},             // the 2x strip itself
      {3, true, {5, 2}, {6, 2}, colors::Black},   // 1x enlarged three times
      {4, true, {7, 3}, {8, 3}, red},             // 2x enlarged twice
      {2, false, {3, 1}, {4, 1}, colors::Black},  // no 2x strip: 1x enlarged
  };
  for (const Case& c : cases) {
    // Answers 3 with the 2x strip as well, although 3 is no whole multiple of it; the image is
    // then expected to come from the 1x strip.
    const ImageList::StripSource source = [&](int scale) -> std::shared_ptr<const Bitmap> {
      return scale >= 2 && c.has2x ? strip2 : strip1;
    };
    auto list = ImageList::FromScaledStrips(source, {12, 12}, 0x008080, c.scale);
    ASSERT_NE(list, nullptr) << c.scale;
    EXPECT_EQ(list->Count(), 2) << c.scale;
    EXPECT_EQ(list->ImageSize(), (Size{12 * c.scale, 12 * c.scale})) << c.scale;
    EXPECT_EQ(list->Image(1)->At(c.mark.x, c.mark.y), c.colour) << c.scale << " " << c.has2x;
    EXPECT_EQ(list->Image(1)->At(c.beside.x, c.beside.y).a, 0) << c.scale << " " << c.has2x;
    EXPECT_EQ(list->Image(0)->At(12 * c.scale - 1, 12 * c.scale - 1).a, 0) << c.scale;
  }
  const ImageList::StripSource none = [](int) { return std::shared_ptr<const Bitmap>(); };
  EXPECT_EQ(ImageList::FromScaledStrips(none, {12, 12}, 0x008080, 2), nullptr);
  // A strip of 10 x 10 does not hold even one image of 12 x 12, so no list is made.
  const ImageList::StripSource wrong = [](int) { return std::make_shared<const Bitmap>(10, 10); };
  EXPECT_EQ(ImageList::FromScaledStrips(wrong, {12, 12}, 0x008080, 1), nullptr);
  const ImageList::StripSource one = [&](int) -> std::shared_ptr<const Bitmap> { return strip1; };
  EXPECT_EQ(ImageList::FromScaledStrips(one, {0, 12}, 0x008080, 1), nullptr);
  // Makes creation fail while the object lives. The strip and the size in the call below are
  // valid, so the null result comes from the fault alone.
  ScopedFault fault(Fault::ImageListCreation);
  EXPECT_EQ(ImageList::FromScaledStrips(one, {12, 12}, 0x008080, 1), nullptr);
}

}  // namespace
}  // namespace csu::ui
