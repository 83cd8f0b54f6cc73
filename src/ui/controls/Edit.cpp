#include "ui/controls/Edit.h"

#include <algorithm>

#include "ui/controls/ControlMetrics.h"
#include "ui/controls/UpDown.h"
#include "ui/core/Messaging.h"
#include "ui/core/WindowTable.h"

namespace csu::ui {

namespace {

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t PreviousCharacter(const std::string& t, std::size_t at) {
  if (at == 0) return 0;
  std::size_t i = at - 1;
  while (i > 0 && IsContinuation(t[i])) --i;
  // A line break "\r\n" is one step.
  if (i > 0 && t[i] == '\n' && t[i - 1] == '\r') --i;
  return i;
}

std::size_t NextCharacter(const std::string& t, std::size_t at) {
  if (at >= t.size()) return t.size();
  if (t[at] == '\r' && at + 1 < t.size() && t[at + 1] == '\n') return at + 2;
  std::size_t i = at + 1;
  while (i < t.size() && IsContinuation(t[i])) ++i;
  return i;
}

std::size_t LineStart(const std::string& t, std::size_t at) {
  std::size_t p = t.rfind('\n', at == 0 ? 0 : at - 1);
  if (at == 0 || p == std::string::npos) return 0;
  return p + 1;
}

std::size_t LineEnd(const std::string& t, std::size_t at) {
  std::size_t p = t.find('\n', at);
  if (p == std::string::npos) return t.size();
  return (p > 0 && t[p - 1] == '\r') ? p - 1 : p;
}

}  // namespace

UpDown* Edit::BuddyUpDown() const {
  return FromHandleAs<UpDown>(upDown_);
}

void Edit::SetText(std::string_view text) {
  Change(std::string(text), {text.size(), text.size()}, true, true);
}

void Edit::SetTextSilently(std::string_view text) {
  Change(std::string(text), {text.size(), text.size()}, false, false);
  canUndo_ = false;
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
}

void Edit::ReplaceSelection(std::string_view text) {
  std::size_t a = std::min(selection_.start, selection_.end);
  std::size_t b = std::max(selection_.start, selection_.end);
  std::string t = Text();
  t.replace(a, b - a, text);
  std::size_t caret = a + text.size();
  Change(std::move(t), {caret, caret}, true, true);
}

bool Edit::Undo() {
  if (!canUndo_) return false;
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
  const std::size_t oldScroll = scrollStart_;
  Window::SetText(text);
  selection_ = {std::min(selection.start, Text().size()), std::min(selection.end, Text().size())};
  KeepCaretInView();
  if (IsMultiLine() && HasStyle(style::EditAutoVScroll)) ScrollToCaret();
  // The same text, selection and view look the same (a clock that sets every
  // field each minute repaints only the fields that change).
  if (!sameText || selection_ != oldSelection || scrollStart_ != oldScroll) Invalidate();
  if (notify) NotifyParent(Notification::EditChanged);
}

int Edit::LineCount() const {
  return static_cast<int>(std::count(Text().begin(), Text().end(), '\n')) + 1;
}

int Edit::LineOfOffset(std::size_t offset) const {
  offset = std::min(offset, Text().size());
  return static_cast<int>(
      std::count(Text().begin(), Text().begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

int Edit::VisibleLineCount() const {
  int lh = TextLineHeight();
  int inner = Bounds().height - ScaledPixels(4);
  return std::max(1, lh > 0 ? inner / lh : 1);
}

void Edit::ScrollLines(int lines) {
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

Rect Edit::VerticalScrollBarRect() const {
  if (!IsMultiLine() || !HasVerticalScrollBar()) return {};
  const int w = ScaledPixels(ScrollBarGeometry::kWidth);
  const int b = HasStyle(style::Border) ? ScaledPixels(2) : 0;
  return {Bounds().width - b - w, b, w, std::max(0, Bounds().height - 2 * b)};
}

ScrollBarGeometry Edit::ScrollBar() const {
  return ScrollBarGeometry::Vertical(VerticalScrollBarRect(), firstLine_, VisibleLineCount(),
                                     LineCount(), IsEnabledInTree(), ScaledPixels(1));
}

// A press on the scroll bar: arrows step a line, the track a page, the thumb
// starts a drag; the mouse is held until released. False when p misses the bar.
bool Edit::PressScrollBar(Point p) {
  if (!VerticalScrollBarRect().Contains(p)) return false;
  ScrollLines(press_.Press(Handle(), ScrollBar(), p, VisibleLineCount()));
  if (press_.Part() != ScrollBarPart::None) {
    SetCapture(this);
    Invalidate();
  }
  return true;
}

bool Edit::SetInputMethodEnabled(bool enabled) {
  bool old = inputMethod_;
  inputMethod_ = enabled;
  return old;
}

bool Edit::WantsKey(Key key, Modifiers) const {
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
      return false;
  }
}

void Edit::TypeCharacter(char32_t c) {
  if (IsReadOnly() || c < 0x20 || c == 0x7F) return;
  if (IsDigitsOnly() && (c < U'0' || c > U'9')) return;
  std::string bytes = EncodeUtf8(c);
  std::size_t selected = selection_.start > selection_.end ? selection_.start - selection_.end
                                                           : selection_.end - selection_.start;
  if (limit_ != 0 && Text().size() - selected + bytes.size() > limit_) return;
  ReplaceSelection(bytes);
}

bool Edit::Paste(std::string text) {
  if (IsReadOnly() || !IsEnabledInTree()) return false;
  if (!IsMultiLine()) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
  }
  if (IsDigitsOnly() &&
      std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; })) {
    return false;
  }
  if (limit_ != 0) {
    const std::size_t selected = selection_.start > selection_.end
                                     ? selection_.start - selection_.end
                                     : selection_.end - selection_.start;
    const std::size_t kept = Text().size() - std::min(selected, Text().size());
    const std::size_t room = limit_ > kept ? limit_ - kept : 0;
    if (text.size() > room) {
      std::size_t cut = room;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      text.resize(cut);
    }
  }
  if (text.empty()) return false;
  ReplaceSelection(text);
  return true;
}

void Edit::HandleKey(Key key, Modifiers mods) {
  const std::string& t = Text();
  bool extend = HasModifier(mods, Modifiers::Shift);
  std::size_t caret = selection_.end;
  auto moveTo = [&](std::size_t to) { SetSelection(extend ? selection_.start : to, to); };
  switch (key) {
    case Key::Left: {
      std::size_t lo = std::min(selection_.start, selection_.end);
      moveTo(!extend && selection_.start != selection_.end ? lo : PreviousCharacter(t, caret));
      break;
    }
    case Key::Right: {
      std::size_t hi = std::max(selection_.start, selection_.end);
      moveTo(!extend && selection_.start != selection_.end ? hi : NextCharacter(t, caret));
      break;
    }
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
        ScrollToCaret();
      }
      break;
    case Key::Backspace:
      if (IsReadOnly()) break;
      if (selection_.start == selection_.end) {
        if (caret == 0) break;
        selection_.start = PreviousCharacter(t, caret);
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
      break;
  }
}

int Edit::TextInset() const {
  return (HasStyle(style::Border) ? ScaledPixels(2) : 0) + TextMargin(ScaledPixels(1));
}

void Edit::KeepCaretInView() {
  const std::string& t = Text();
  // Room for the text up to the caret, and for the caret itself.
  const int room = Bounds().width - 2 * TextInset() - ScaledPixels(1);
  if (!ScrollsSideways() || room <= 0) {
    scrollStart_ = 0;
    return;
  }
  scrollStart_ = std::min(scrollStart_, t.size());
  while (scrollStart_ > 0 && IsContinuation(t[scrollStart_])) --scrollStart_;
  auto width = [&t](std::size_t from, std::size_t to) {
    return MeasureText(std::string_view(t).substr(from, to - from));
  };
  const std::size_t caret = std::min(selection_.end, t.size());
  if (caret < scrollStart_) scrollStart_ = caret;
  while (scrollStart_ < caret && width(scrollStart_, caret) > room) {
    scrollStart_ = NextCharacter(t, scrollStart_);
  }
  // Show as much as fits: after text was removed the view comes back.
  while (scrollStart_ > 0) {
    const std::size_t before = PreviousCharacter(t, scrollStart_);
    if (width(before, t.size()) > room) break;
    scrollStart_ = before;
  }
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
  // The text starts where the painter puts it: inside the border and the
  // margin, less what a long single line has scrolled out on the left.
  const int inset = TextInset();
  int x = p.x - inset;
  if (ScrollsSideways()) x += MeasureText(std::string_view(t).substr(0, scrollStart_));
  if (IsRightAligned())
    x -= Bounds().width - 2 * inset - ScaledPixels(1) -
         MeasureText(std::string_view(t).substr(start, end - start));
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
      if (auto first = press_.Move(ScrollBar(), p, VisibleLineCount(), LineCount())) {
        ScrollLines(*first - firstLine_);
      }
      if (selecting_) SetSelection(selection_.start, OffsetAt(p));
      return 0;
    }
    case msg::Timer: {
      const auto step = press_.Tick(Handle(), m.wParam, ScrollBar(), VisibleLineCount());
      if (!step) return Window::HandleMessage(m);
      ScrollLines(*step);
      return 0;
    }
    case msg::MouseUp:
      if (press_.Release(Handle())) {
        Invalidate();
        if (CaptureWindow() == this) ReleaseCapture();
      }
      if (selecting_) {
        selecting_ = false;
        ReleaseCapture();
      }
      return 0;
    case msg::CaptureLost:
      if (press_.Release(Handle())) Invalidate();
      selecting_ = false;
      return 0;
    case msg::Wheel:
      if (!IsMultiLine()) return 0;
      ScrollLines(-3 * static_cast<int>(static_cast<LParam>(m.wParam)));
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
