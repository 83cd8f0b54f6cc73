#include "ui/controls/Edit.h"

#include <algorithm>
#include <cctype>

#include "ui/controls/ControlMetrics.h"
#include "ui/controls/UpDown.h"
#include "ui/core/Clipboard.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so masking the top two bits of 0xA9 gives 0x80.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Steps back over continuation bytes to a character's first byte: in "aé", three bytes long, 3
// leads to 1.
std::size_t PreviousCharacter(const std::string& t, std::size_t at) {
  if (at == 0) return 0;
  std::size_t i = at - 1;
  while (i > 0 && IsContinuation(t[i])) --i;
  // A line break "\r\n" is one step.
  if (i > 0 && t[i] == '\n' && t[i - 1] == '\r') --i;
  return i;
}

// Steps over a whole character or a "\r\n" pair. At the end it returns t.size() again, so a loop
// built on it needs its own stop.
std::size_t NextCharacter(const std::string& t, std::size_t at) {
  if (at >= t.size()) return t.size();
  if (t[at] == '\r' && at + 1 < t.size() && t[at + 1] == '\n') return at + 2;
  std::size_t i = at + 1;
  while (i < t.size() && IsContinuation(t[i])) ++i;
  return i;
}

enum class CharacterClass { Space, Word, Punctuation };

// Letters of every script and digits make words; line breaks count as spaces.
CharacterClass ClassOf(const std::string& t, std::size_t at) {
  const auto c = static_cast<unsigned char>(t[at]);
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return CharacterClass::Space;
  if (c >= 0x80 || std::isalnum(c) || c == '_') return CharacterClass::Word;
  return CharacterClass::Punctuation;
}

// Where Ctrl+Backspace deletes back to: over the spaces before `at`, then
// over the run of word or punctuation characters before them.
std::size_t WordStartBefore(const std::string& t, std::size_t at) {
  while (at > 0 && ClassOf(t, PreviousCharacter(t, at)) == CharacterClass::Space)
    at = PreviousCharacter(t, at);
  if (at == 0) return 0;
  const CharacterClass run = ClassOf(t, PreviousCharacter(t, at));
  while (at > 0 && ClassOf(t, PreviousCharacter(t, at)) == run) at = PreviousCharacter(t, at);
  return at;
}

std::size_t LineStart(const std::string& t, std::size_t at) {
  // The search begins before the offset, so a '\n' at the offset itself still belongs to the line
  // it ends: in "ab\ncd", 2 gives 0 and 3 gives 3.
  std::size_t p = t.rfind('\n', at == 0 ? 0 : at - 1);
  if (at == 0 || p == std::string::npos) return 0;
  return p + 1;
}

std::size_t LineEnd(const std::string& t, std::size_t at) {
  std::size_t p = t.find('\n', at);
  if (p == std::string::npos) return t.size();
  // The end lies before the whole line break: in "ab\r\ncd" the first line ends at 2, not 3.
  return (p > 0 && t[p - 1] == '\r') ? p - 1 : p;
}

// Where a view scrolled at least `least` pixels into a laid-out line starts:
// at the left edge of a character.
int FirstCharacterFrom(const LineLayout& layout, int least) {
  int best = layout.width;
  for (const LineLayout::Span& s : layout.spans) {
    if (s.left >= least) best = std::min(best, s.left);
  }
  return std::max(best, least);
}

}  // namespace

UpDown* Edit::BuddyUpDown() const {
  // Looked up from the handle at each use; callers have to test the result for null.
  return FromHandleAs<UpDown>(upDown_);
}

// What the program sets is not the user's to undo.
void Edit::SetText(std::string_view text) {
  ClearUndo();
  Change(std::string(text), {text.size(), text.size()}, true, false);
}

void Edit::SetTextSilently(std::string_view text) {
  ClearUndo();
  Change(std::string(text), {text.size(), text.size()}, false, false);
}

void Edit::SetReadOnly(bool on) {
  ModifyStyle(on ? 0 : style::EditReadOnly, on ? style::EditReadOnly : 0);
}

void Edit::SetSelection(std::size_t start, std::size_t end) {
  std::size_t n = Text().size();
  TextSelection s{std::min(start, n), std::min(end, n)};
  if (s == selection_) return;
  selection_ = s;
  KeepCaretInView();
  Invalidate();
  ReportWindowChange(*this, WindowChange::Caret);
}

void Edit::ReplaceSelection(std::string_view text) {
  // A selection made backwards is put in order first: replacing 5..2 with "xy" removes bytes 2 to
  // 4 and leaves the caret at 4. Read-only state and the length limit are not tested here; typing
  // and pasting test them beforehand.
  std::size_t a = std::min(selection_.start, selection_.end);
  std::size_t b = std::max(selection_.start, selection_.end);
  std::string t = Text();
  t.replace(a, b - a, text);
  std::size_t caret = a + text.size();
  Change(std::move(t), {caret, caret}, true, true);
}

bool Edit::Undo() {
  if (!canUndo_) return false;
  // Change overwrites the saved text and selection with the present ones, so they are taken out
  // first.
  std::string before = undoText_;
  TextSelection beforeSel = undoSelection_;
  // Undoing is itself the last change, so a second Undo puts the edit back.
  Change(std::move(before), beforeSel, true, true);
  return true;
}

void Edit::Change(std::string text, TextSelection selection, bool notify, bool undoable) {
  if (undoable) {
    undoText_ = Text();
    undoSelection_ = selection_;
    canUndo_ = true;
  }
  const bool sameText = text == Text();
  const TextSelection oldSelection = selection_;
  const int oldScroll = scrollX_;
  // The new selection first, so that whoever hears of the text change finds
  // the caret where it now is.
  selection_ = {std::min(selection.start, text.size()), std::min(selection.end, text.size())};
  Window::SetText(text);
  if (sameText && selection_ != oldSelection) ReportWindowChange(*this, WindowChange::Caret);
  KeepCaretInView();
  if (IsMultiLine() && HasStyle(style::EditAutoVScroll)) ScrollToCaret();
  // The same text, selection and view look the same (a clock that sets every
  // field each minute repaints only the fields that change).
  if (!sameText || selection_ != oldSelection || scrollX_ != oldScroll) Invalidate();
  if (notify) NotifyParent(Notification::EditChanged);
}

int Edit::LineCount() const {
  // Empty text counts as one line, and a trailing line break opens another.
  return static_cast<int>(std::count(Text().begin(), Text().end(), '\n')) + 1;
}

int Edit::LineOfOffset(std::size_t offset) const {
  offset = std::min(offset, Text().size());
  return static_cast<int>(
      std::count(Text().begin(), Text().begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

int Edit::VisibleLineCount() const {
  int lh = TextLineHeight();
  int inner = Bounds().height - ScaledPixels(4) - HorizontalBarHeight();
  // Lines that fit in part do not count: 50 pixels with a line height of 16 give 3. The minimum of
  // 1 keeps paging and scrolling limits usable in a tiny control.
  return std::max(1, lh > 0 ? inner / lh : 1);
}

void Edit::ScrollLines(int lines) {
  // The last line can rise no higher than the bottom row: 20 lines with 8 visible allow a first
  // line of 0 to 12.
  int maxFirst = std::max(0, LineCount() - VisibleLineCount());
  int next = std::clamp(firstLine_ + lines, 0, maxFirst);
  if (next == firstLine_) return;
  firstLine_ = next;
  Invalidate();
  Send(Handle(), msg::Scroll, static_cast<WParam>(firstLine_));
}

void Edit::ScrollToCaret() {
  if (!IsMultiLine()) return;
  int line = LineOfOffset(selection_.end);
  if (line < firstLine_) {
    ScrollLines(line - firstLine_);
  } else if (line >= firstLine_ + VisibleLineCount()) {
    ScrollLines(line - (firstLine_ + VisibleLineCount()) + 1);
  }
}

int Edit::BorderWidth() const {
  return HasStyle(style::Border) ? ScaledPixels(2) : 0;
}

int Edit::VerticalBarWidth() const {
  return IsMultiLine() && HasVerticalScrollBar() ? ScaledPixels(ScrollBarGeometry::kWidth) : 0;
}

int Edit::HorizontalBarHeight() const {
  return IsMultiLine() && HasHorizontalScrollBar() ? ScaledPixels(ScrollBarGeometry::kWidth) : 0;
}

Rect Edit::VerticalScrollBarRect() const {
  const int w = VerticalBarWidth();
  if (w == 0) return {};
  const int b = BorderWidth();
  // Each bar stops short of the other, which leaves the square of ScrollBarCorner free between
  // them.
  return {Bounds().width - b - w, b, w,
          std::max(0, Bounds().height - 2 * b - HorizontalBarHeight())};
}

Rect Edit::HorizontalScrollBarRect() const {
  const int h = HorizontalBarHeight();
  if (h == 0) return {};
  const int b = BorderWidth();
  return {b, Bounds().height - b - h, std::max(0, Bounds().width - 2 * b - VerticalBarWidth()), h};
}

Rect Edit::ScrollBarCorner() const {
  const int w = VerticalBarWidth();
  const int h = HorizontalBarHeight();
  if (w == 0 || h == 0) return {};
  const int b = BorderWidth();
  return {Bounds().width - b - w, Bounds().height - b - h, w, h};
}

// The area that sideways scrolling, caret placement and hit testing all measure against. The
// margin applies at the left and right, not at the top and bottom.
Rect Edit::TextRect() const {
  const int b = BorderWidth();
  const int m = TextMargin(ScaledPixels(1));
  return {b + m, b, std::max(0, Bounds().width - 2 * (b + m) - VerticalBarWidth()),
          std::max(0, Bounds().height - 2 * b - HorizontalBarHeight())};
}

// The bars take the look of the control's own enabled state, as they are
// painted; a control in a disabled tree gets no mouse to hit them with.
ScrollBarGeometry Edit::ScrollBar() const {
  return ScrollBarGeometry::Vertical(VerticalScrollBarRect(), firstLine_, VisibleLineCount(),
                                     LineCount(), IsEnabled(), ScaledPixels(1));
}

ScrollBarGeometry Edit::HorizontalScrollBar() const {
  const int view = TextRect().width;
  // The range is the view plus the largest offset, so the thumb's last position matches that
  // offset: a view of 200 with 50 beyond it gives a range of 250.
  return ScrollBarGeometry::Horizontal(HorizontalScrollBarRect(), HorizontalOffset(), view,
                                       view + MaxHorizontalOffset(), IsEnabled(), ScaledPixels(1));
}

int Edit::MaxHorizontalOffset() const {
  if (!ScrollsSideways()) return 0;
  const std::string& t = Text();
  // The widest line, and how far it reaches past the text area with the caret after it.
  std::string_view widest;
  int width = 0;
  for (std::size_t start = 0;;) {
    const std::size_t end = IsMultiLine() ? LineEnd(t, start) : t.size();
    const std::string_view line = std::string_view(t).substr(start, end - start);
    if (const int w = MeasureText(line); w > width) {
      width = w;
      widest = line;
    }
    const std::size_t nl = IsMultiLine() ? t.find('\n', end) : std::string::npos;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  const int beyond = width + ScaledPixels(1) - TextRect().width;
  if (beyond <= 0) return 0;
  if (const std::optional<LineLayout> layout = LayOutText(widest))
    return FirstCharacterFrom(*layout, beyond);
  // Scrolled to its end, that line starts on a whole character: the widths
  // of its first characters add up until they pass what lies beyond.
  std::size_t i = 0;
  int skipped = 0;
  while (i < widest.size() && skipped < beyond) {
    std::size_t next = i + 1;
    while (next < widest.size() && IsContinuation(widest[next])) ++next;
    skipped += MeasureText(widest.substr(i, next - i));
    i = next;
  }
  return skipped;
}

int Edit::HorizontalOffset() const {
  // The stored offset may exceed the limit once the text shrinks or the control widens, so it is
  // capped when read. Offset 0 skips the measuring of the whole text.
  return scrollX_ == 0 ? 0 : std::min(scrollX_, MaxHorizontalOffset());
}

std::size_t Edit::FirstVisibleOffset() const {
  const int offset = HorizontalOffset();
  if (offset == 0 || IsMultiLine()) return 0;
  const std::string& t = Text();
  std::size_t i = 0;
  // Finds the first character that starts at or right of the offset: with characters 7 wide, 14
  // gives the third one.
  while (i < t.size() && MeasureText(std::string_view(t).substr(0, i)) < offset) {
    i = NextCharacter(t, i);
  }
  return i;
}

// Three characters of the dialog font.
int Edit::SidewaysStep() const {
  return std::max(1, MeasureText("nnn"));
}

void Edit::SetHorizontalOffset(int offset) {
  const int most = MaxHorizontalOffset();
  // Compares with the offset that was in effect, not the stored one: if 80 was stored but the
  // limit is now 50, setting 50 changes nothing on screen and sends no message.
  const int shown = std::min(scrollX_, most);
  scrollX_ = std::clamp(offset, 0, most);
  if (scrollX_ == shown) return;
  Invalidate();
  Send(Handle(), msg::Scroll, static_cast<WParam>(firstLine_));
}

void Edit::ScrollSideways(int pixels) {
  SetHorizontalOffset(HorizontalOffset() + pixels);
}

// A press on a scroll bar: arrows step, the track pages, the thumb starts a
// drag; the mouse is held until released. False when p misses both bars
// and the corner between them.
bool Edit::PressScrollBar(Point p) {
  if (VerticalScrollBarRect().Contains(p)) {
    ScrollLines(press_.Press(Handle(), ScrollBar(), p, VisibleLineCount()));
  } else if (HorizontalScrollBarRect().Contains(p)) {
    ScrollSideways(
        press_.Press(Handle(), HorizontalScrollBar(), p, TextRect().width, SidewaysStep()));
  } else {
    // A press on the corner is used up here, so it does not move the caret in the text.
    return ScrollBarCorner().Contains(p);
  }
  if (press_.Part() != ScrollBarPart::None) {
    SetCapture(this);
    Invalidate();
  }
  return true;
}

void Edit::MoveScrollBarPress(Point p) {
  if (press_.IsHorizontal()) {
    const int view = TextRect().width;
    if (auto first = press_.Move(HorizontalScrollBar(), p, view, view + MaxHorizontalOffset())) {
      SetHorizontalOffset(*first);
    }
  } else if (auto first = press_.Move(ScrollBar(), p, VisibleLineCount(), LineCount())) {
    // Move yields an absolute first line, while ScrollLines takes a difference.
    ScrollLines(*first - firstLine_);
  }
}

bool Edit::SetInputMethodEnabled(bool enabled) {
  bool old = inputMethod_;
  inputMethod_ = enabled;
  return old;
}

bool Edit::WantsKey(Key key, Modifiers mods) const {
  switch (key) {
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End:
    case Key::Backspace:
    case Key::Delete:
      return true;
    case Key::Up:
    case Key::Down:
      // Arrows stay in an edit (they never move the focus to another control).
      return true;
    case Key::Enter:
      return IsMultiLine() && HasStyle(style::EditWantReturn);
    default:
      return mods == Modifiers::Control &&
             (key == LetterKey('A') || key == LetterKey('Z') || key == LetterKey('C') ||
              key == LetterKey('X') || key == LetterKey('V'));
  }
}

void Edit::TypeCharacter(char32_t c) {
  // Control characters are refused, so line breaks come in through HandleKey or Paste instead.
  if (IsReadOnly() || c < 0x20 || c == 0x7F) return;
  if (IsDigitsOnly() && (c < U'0' || c > U'9')) return;
  std::string bytes;
  AppendUtf8(bytes, c);
  std::size_t selected = selection_.start > selection_.end ? selection_.start - selection_.end
                                                           : selection_.end - selection_.start;
  // The limit counts bytes, less the selection about to be replaced, and 0 means none. With a
  // limit of 10, full text and 2 bytes selected, a two-byte character still fits.
  if (limit_ != 0 && Text().size() - selected + bytes.size() > limit_) return;
  ReplaceSelection(bytes);
}

bool Edit::Paste(std::string text) {
  if (IsReadOnly() || !IsEnabledInTree()) return false;
  if (!IsMultiLine()) {
    // A single-line edit takes the text up to the first line break: "ab\r\ncd" pastes "ab".
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
  }
  // One non-digit rejects the whole paste instead of being filtered out.
  if (IsDigitsOnly() &&
      std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; })) {
    return false;
  }
  if (limit_ != 0) {
    const std::size_t selected = selection_.start > selection_.end
                                     ? selection_.start - selection_.end
                                     : selection_.end - selection_.start;
    const std::size_t kept = Text().size() - std::min(selected, Text().size());
    // Text set by the program may already exceed the limit; the comparison keeps the unsigned
    // subtraction from wrapping to a huge room.
    const std::size_t room = limit_ > kept ? limit_ - kept : 0;
    if (text.size() > room) {
      // The cut moves back to the start of a character: with room for 4 bytes, "abcé" is cut to
      // "abc".
      std::size_t cut = room;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      text.resize(cut);
    }
  }
  // An empty paste leaves the selected text in place instead of deleting it.
  if (text.empty()) return false;
  ReplaceSelection(text);
  return true;
}

void Edit::CopySelection(bool cut) {
  const std::size_t from = std::min(selection_.start, selection_.end);
  const std::size_t to = std::min(std::max(selection_.start, selection_.end), Text().size());
  if (from >= to) return;
  ActiveClipboard().Offer(Text().substr(from, to - from));
  if (cut && !IsReadOnly() && IsEnabledInTree()) ReplaceSelection("");
}

void Edit::PasteClipboard() {
  if (IsReadOnly() || !IsEnabledInTree()) return;
  const WindowHandle target = Handle();
  ActiveClipboard().Request([target](std::optional<std::string> text) {
    // The edit may have gone or lost the focus while the owner answered.
    auto* edit = dynamic_cast<Edit*>(FromHandle(target));
    if (!text || edit == nullptr || FocusedWindow() != edit) return;
    edit->Paste(std::move(*text));
  });
}

Edit::LineSpan Edit::LineAround(std::size_t at) const {
  const std::string& t = Text();
  if (!IsMultiLine()) return {0, t.size()};
  return {LineStart(t, at), LineEnd(t, at)};
}

std::optional<LineLayout> Edit::LayOutLine(LineSpan line) const {
  return LayOutText(std::string_view(Text()).substr(line.start, line.end - line.start));
}

// Text laid out character by character moves by one in the text; a line with
// right-to-left runs moves by what stands next on the screen, and from its
// visual end to the line before or after.
std::size_t Edit::Step(std::size_t caret, bool right) const {
  const std::string& t = Text();
  const LineSpan line = LineAround(caret);
  if (const std::optional<LineLayout> layout = LayOutLine(line)) {
    const std::size_t to = line.start + layout->Step(caret - line.start, right);
    if (to != caret) return to;
    if (right) return line.end < t.size() ? NextCharacter(t, line.end) : caret;
    return line.start > 0 ? PreviousCharacter(t, line.start) : caret;
  }
  return right ? NextCharacter(t, caret) : PreviousCharacter(t, caret);
}

// The selection's end further right (or left): on the screen when both lie
// on one laid-out line, else in the text.
std::size_t Edit::SelectionEnd(bool right) const {
  const std::size_t lo = std::min(selection_.start, selection_.end);
  const std::size_t hi = std::max(selection_.start, selection_.end);
  const LineSpan line = LineAround(lo);
  if (hi <= line.end) {
    if (const std::optional<LineLayout> layout = LayOutLine(line)) {
      const int a = layout->CaretX(lo - line.start);
      const int b = layout->CaretX(hi - line.start);
      if (a != b) return (b > a) == right ? hi : lo;
    }
  }
  return right ? hi : lo;
}

void Edit::HandleKey(Key key, Modifiers mods) {
  const std::string& t = Text();
  bool extend = HasModifier(mods, Modifiers::Shift);
  std::size_t caret = selection_.end;
  // A move brings the caret into view, sideways and (multi-line) upright.
  auto moveTo = [&](std::size_t to) {
    SetSelection(extend ? selection_.start : to, to);
    ScrollToCaret();
  };
  switch (key) {
    case Key::Left:
    case Key::Right:
      // A selection gives way to the end the arrow points at; otherwise the
      // caret moves one character on the screen.
      moveTo(!extend && selection_.start != selection_.end ? SelectionEnd(key == Key::Right)
                                                           : Step(caret, key == Key::Right));
      break;
    case Key::Home:
      moveTo(IsMultiLine() ? LineStart(t, caret) : 0);
      break;
    case Key::End:
      moveTo(IsMultiLine() ? LineEnd(t, caret) : t.size());
      break;
    case Key::Up:
    case Key::Down:
      if (!IsMultiLine()) {
        UpDown* u = BuddyUpDown();
        if (u && u->HasStyle(style::UpDownArrowKeys)) u->Step(key == Key::Up ? 1 : -1);
        break;
      } else {
        std::size_t start = LineStart(t, caret);
        std::size_t column = caret - start;
        std::size_t target;
        if (key == Key::Up) {
          if (start == 0) break;
          std::size_t prevStart = LineStart(t, start - 1);
          target = std::min(prevStart + column, LineEnd(t, prevStart));
        } else {
          std::size_t end = LineEnd(t, caret);
          if (end >= t.size()) break;
          std::size_t nextStart = t.find('\n', end) + 1;
          target = std::min(nextStart + column, LineEnd(t, nextStart));
        }
        moveTo(target);
      }
      break;
    case Key::Backspace:
      if (IsReadOnly()) break;
      if (selection_.start == selection_.end) {
        if (caret == 0) break;
        selection_.start = HasModifier(mods, Modifiers::Control) ? WordStartBefore(t, caret)
                                                                 : PreviousCharacter(t, caret);
      }
      ReplaceSelection("");
      break;
    case Key::Delete:
      if (IsReadOnly()) break;
      if (selection_.start == selection_.end) {
        if (caret >= t.size()) break;
        selection_.end = NextCharacter(t, caret);
      }
      ReplaceSelection("");
      break;
    case Key::Enter:
      if (!IsReadOnly() && IsMultiLine() && HasStyle(style::EditWantReturn))
        ReplaceSelection("\r\n");
      break;
    default:
      if (mods != Modifiers::Control) break;
      if (key == LetterKey('A')) {
        SelectAll();
        ScrollToCaret();
      } else if (key == LetterKey('C') || key == LetterKey('X')) {
        CopySelection(key == LetterKey('X'));
      } else if (key == LetterKey('V')) {
        PasteClipboard();
      } else if (key == LetterKey('Z') && !IsReadOnly() && CanUndo()) {
        Undo();
        ScrollToCaret();
      }
      break;
  }
}

void Edit::KeepCaretInView() {
  const std::string& t = Text();
  // Room for the text up to the caret, and for the caret itself.
  const int room = TextRect().width - ScaledPixels(1);
  if (!ScrollsSideways() || room <= 0) {
    SetHorizontalOffset(0);
    return;
  }
  const std::size_t caret = std::min(selection_.end, t.size());
  const LineSpan span = LineAround(caret);
  const std::size_t start = span.start;
  int offset = HorizontalOffset();
  if (const std::optional<LineLayout> layout = LayOutLine(span)) {
    const int caretX = layout->CaretX(caret - start);
    if (caretX < offset) {
      offset = caretX;
    } else if (caretX - offset > room) {
      offset = FirstCharacterFrom(*layout, caretX - room);
    }
    SetHorizontalOffset(offset);
    return;
  }
  const std::string_view line = std::string_view(t).substr(start, caret - start);
  auto x = [&line](std::size_t to) { return MeasureText(line.substr(0, to)); };
  const int caretX = x(line.size());
  if (caretX < offset) {
    offset = caretX;
  } else if (caretX - offset > room) {
    // The first character from which the caret fits: the view starts on a character.
    std::size_t from = 0;
    while (from < line.size() && caretX - x(from) > room)
      from = NextCharacter(t, start + from) - start;
    offset = x(from);
  }
  SetHorizontalOffset(offset);
}

std::size_t Edit::OffsetAt(Point p) const {
  const std::string& t = Text();
  std::size_t start = 0;
  std::size_t end = t.size();
  if (IsMultiLine()) {
    int lh = std::max(1, TextLineHeight());
    int line = firstLine_ + std::max(0, (p.y - ScaledPixels(2)) / lh);
    for (int i = 0; i < line; ++i) {
      std::size_t nl = t.find('\n', start);
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    end = LineEnd(t, start);
  }
  // The line starts where the painter puts it: in the text area, aligned,
  // less what has scrolled out on the left.
  const Rect area = TextRect();
  const int width = MeasureText(std::string_view(t).substr(start, end - start));
  int x = p.x - area.x + HorizontalOffset();
  if (IsRightAligned()) x -= area.width - ScaledPixels(1) - width;
  if (IsCentered()) x -= (area.width - width) / 2;
  if (const std::optional<LineLayout> layout = LayOutLine({start, end}))
    return start + layout->OffsetAt(x);
  std::size_t best = start;
  for (std::size_t i = start; i <= end; i = NextCharacter(t, i)) {
    int w = MeasureText(std::string_view(t).substr(start, i - start));
    if (w <= x) best = i;
    if (i == end) break;
  }
  return best;
}

LResult Edit::HandleMessage(const Message& m) {
  switch (m.id) {
    case msg::MouseDown: {
      SetFocus(this);
      // The window that had the focus sent it back (its check failed).
      if (FocusedWindow() != this) return 0;
      Point p = UnpackPoint(m.lParam);
      // The bars are tried before the text, so pressing one keeps the selection.
      if (PressScrollBar(p)) return 0;
      std::size_t at = OffsetAt(UnpackPoint(m.lParam));
      SetSelection(at, at);
      selecting_ = true;
      SetCapture(this);
      return 0;
    }
    case msg::DoubleClick:
      SetFocus(this);
      if (FocusedWindow() == this) SelectAll();
      return 0;
    case msg::MouseMove: {
      const Point p = UnpackPoint(m.lParam);
      MoveScrollBarPress(p);
      // The press fixed the start, so dragging moves the caret end alone.
      if (selecting_) SetSelection(selection_.start, OffsetAt(p));
      return 0;
    }
    case msg::Timer: {
      // Both bars share one press, so its direction decides which geometry and step the repeat
      // uses. A timer that is not the press's own goes to the base class.
      if (press_.IsHorizontal()) {
        const auto step = press_.Tick(Handle(), m.wParam, HorizontalScrollBar(), TextRect().width,
                                      SidewaysStep());
        if (!step) return Window::HandleMessage(m);
        ScrollSideways(*step);
      } else {
        const auto step = press_.Tick(Handle(), m.wParam, ScrollBar(), VisibleLineCount());
        if (!step) return Window::HandleMessage(m);
        ScrollLines(*step);
      }
      return 0;
    }
    case msg::MouseUp:
      if (press_.Release(Handle())) {
        Invalidate();
        if (CaptureWindow() == this) ReleaseCapture();
      }
      if (selecting_) {
        // Cleared before the release, so a CaptureLost arriving from it finds no drag under way.
        selecting_ = false;
        ReleaseCapture();
      }
      return 0;
    case msg::CaptureLost:
      // The capture is already gone, so both kinds of drag end without releasing it again.
      if (press_.Release(Handle())) Invalidate();
      selecting_ = false;
      return 0;
    case msg::Wheel:
      if (!IsMultiLine()) return 0;
      // Positive wheel values scroll up, towards the first line, three lines for each unit.
      ScrollLines(-3 * static_cast<int>(static_cast<LParam>(m.wParam)));
      return 1;
    case msg::WheelSideways:
      // A notch goes about as far as the three lines of an upright one.
      if (!IsMultiLine() || !ScrollsSideways()) return 0;
      ScrollSideways(-2 * SidewaysStep() * static_cast<int>(static_cast<LParam>(m.wParam)));
      return 1;
    case msg::KeyDown:
      HandleKey(static_cast<Key>(m.wParam), static_cast<Modifiers>(m.lParam));
      return 0;
    case msg::Char:
      TypeCharacter(static_cast<char32_t>(m.wParam));
      return 0;
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
