#include "ui/controls/ListView.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ui/controls/ControlMetrics.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/RowScrolling.h"
#include "ui/core/WindowObserver.h"
#include "ui/core/WindowTable.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui {

namespace {

char LowerAscii(char c) {
  // Folds A to Z only; other bytes, such as those of UTF-8 sequences, must match exactly.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

}  // namespace

int ListViewSource::FindPrefix(std::string_view prefix, int from, int count) {
  for (int i = 0; i < count; ++i) {
    // Wraps round so that each row is tried once: from 3 with 5 rows the order is 3, 4, 0, 1, 2.
    // With no rows the loop does not run, so there is no division by 0.
    const int row = (from + i) % count;
    if (StartsWithIgnoringCase(CellText(row, 0), prefix)) return row;
  }
  return -1;
}

void ListView::SetColumns(std::vector<ListViewColumn> columns) {
  columns_ = std::move(columns);
  Invalidate();
}

void ListView::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  width = std::max(width, ScaledPixels(kMinColumnWidth));
  if (columns_[static_cast<std::size_t>(column)].width == width) return;
  columns_[static_cast<std::size_t>(column)].width = width;
  Invalidate();
}

ListView::Span ListView::ColumnSpan(int column) const {
  const int b = Border();
  const Rect bar = VerticalScrollBarRect();
  const int right = bar.IsEmpty() ? Bounds().width - b : bar.x;
  int x = b;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    const bool last = i + 1 == static_cast<int>(columns_.size());
    const int w = std::max(
        0, last ? right - x : std::min(columns_[static_cast<std::size_t>(i)].width, right - x));
    if (i == column) return {x, w};
    x += w;
  }
  return {x, 0};
}

void ListView::SetSortIndicator(int column, bool ascending) {
  if (column == sortColumn_ && ascending == sortAscending_) return;
  sortColumn_ = column;
  sortAscending_ = ascending;
  Rect header = HeaderRect();
  Invalidate(header);
}

void ListView::ClickHeader(int column) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  NotifyEvent details;
  details.position = column;
  NotifyParent(Notification::HeaderClicked, details);
}

int ListView::DividerAt(Point p) const {
  const Rect header = HeaderRect();
  if (p.y < header.y || p.y >= header.Bottom()) return -1;
  const int reach = ScaledPixels(3);
  // The last column's right edge is the list's own: nothing to drag there.
  for (int i = 0; i + 1 < static_cast<int>(columns_.size()); ++i) {
    const Span span = ColumnSpan(i);
    if (std::abs(p.x - (span.x + span.width)) <= reach) return i;
  }
  return -1;
}

int ListView::ColumnAt(Point p) const {
  const Rect header = HeaderRect();
  if (!header.Contains(p)) return -1;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    const Span span = ColumnSpan(i);
    if (p.x >= span.x && p.x < span.x + span.width) return i;
  }
  return -1;
}

// A press on a divider drags it; a press and release on one title clicks it.
std::optional<LResult> ListView::HandleHeaderMouse(const Message& m) {
  const Point p = UnpackPoint(m.lParam);
  switch (m.id) {
    case msg::MouseDown:
    case msg::DoubleClick: {
      if (!HeaderRect().Contains(p)) return std::nullopt;
      SetFocus(this);
      if (const int divider = DividerAt(p); divider >= 0) {
        const Span span = ColumnSpan(divider);
        draggedDivider_ = divider;
        dragOffset_ = span.x + span.width - p.x;
      } else {
        pressedTitle_ = ColumnAt(p);
      }
      SetCapture(this);
      return 0;
    }
    case msg::MouseMove:
      if (draggedDivider_ >= 0) {
        SetColumnWidth(draggedDivider_, p.x + dragOffset_ - ColumnSpan(draggedDivider_).x);
        return 0;
      }
      return pressedTitle_ >= 0 ? std::optional<LResult>(0) : std::nullopt;
    case msg::MouseUp: {
      if (draggedDivider_ < 0 && pressedTitle_ < 0) return std::nullopt;
      const int clicked = pressedTitle_ >= 0 && ColumnAt(p) == pressedTitle_ ? pressedTitle_ : -1;
      draggedDivider_ = -1;
      pressedTitle_ = -1;
      if (CaptureWindow() == this) ReleaseCapture();
      if (clicked >= 0) ClickHeader(clicked);
      return 0;
    }
    case msg::CaptureLost:
      draggedDivider_ = -1;
      pressedTitle_ = -1;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void ListView::SetRowCount(int count) {
  rows_ = std::max(0, count);
  selection_ = -1;
  top_ = 0;
  typed_.clear();
  Invalidate();
  ReportWindowChange(*this, WindowChange::Items);
}

std::string ListView::CellText(int row, int column) const {
  // Guards the source, which is asked only for rows within the current count.
  if (!source_ || row < 0 || row >= rows_) return {};
  return source_->CellText(row, column);
}

int ListView::RowImage(int row) const {
  if (!source_ || row < 0 || row >= rows_) return -1;
  return source_->RowImage(row);
}

void ListView::SetImageList(const ImageList* images) {
  images_ = images;
  Invalidate();
}

bool ListView::SetSelection(int row) {
  if (row != -1 && (row < 0 || row >= rows_)) return false;
  if (const int before = std::exchange(selection_, row); before != row)
    ReportWindowChange(*this, WindowChange::Selection, {.index = before});
  if (row >= 0) EnsureVisible(row);
  Invalidate();
  return true;
}

int ListView::RowHeight() const {
  const int text = TextLineHeight() + ScaledPixels(2);
  // The taller of text and image decides, each with 2 scaled pixels added: text 16 and images 24
  // high at scale 1 give rows of 26.
  return images_ ? std::max(text, images_->ImageSize().height + ScaledPixels(2)) : text;
}

int ListView::Border() const {
  return HasStyle(style::Border) ? ScaledPixels(2) : 0;
}

Rect ListView::HeaderRect() const {
  const int b = Border();
  return {b, b, std::max(0, Bounds().width - 2 * b), TextLineHeight() + ScaledPixels(4)};
}

int ListView::VisibleCount() const {
  const Rect header = HeaderRect();
  // The header takes its height from the rows: 200 high with a header ending at 22 and a border of
  // 2 leaves 176, which is 11 rows of 16.
  const int room = Bounds().height - header.Bottom() - Border();
  return std::max(1, room / std::max(1, RowHeight()));
}

void ListView::SetTopIndex(int row) {
  const int next = std::clamp(row, 0, std::max(0, rows_ - VisibleCount()));
  if (next == top_) return;
  top_ = next;
  Invalidate();
}

void ListView::EnsureVisible(int row) {
  EnsureRowVisible(*this, row);
}

Rect ListView::VerticalScrollBarRect() const {
  if (!HasVerticalScrollBar()) return {};
  const int b = Border();
  const Rect header = HeaderRect();
  const int w =
      std::min(ScaledPixels(ScrollBarGeometry::kWidth), std::max(0, Bounds().width - 2 * b));
  // The bar starts below the header, which keeps the full width above it.
  return {Bounds().width - b - w, header.Bottom(), w,
          std::max(0, Bounds().height - b - header.Bottom())};
}

ScrollBarGeometry ListView::ScrollBar() const {
  return ScrollBarGeometry::Vertical(VerticalScrollBarRect(), top_, VisibleCount(), rows_,
                                     IsEnabledInTree(), ScaledPixels(1));
}

Rect ListView::RowRect(int row) const {
  const int b = Border();
  const Rect bar = VerticalScrollBarRect();
  const int right = bar.IsEmpty() ? Bounds().width - b : bar.x;
  return {b, HeaderRect().Bottom() + (row - top_) * RowHeight(), std::max(0, right - b),
          RowHeight()};
}

int ListView::RowAt(Point p) const {
  const int b = Border();
  const int top = HeaderRect().Bottom();
  if (p.x < b || p.x >= Bounds().width - b || p.y < top) return -1;
  if (HasVerticalScrollBar() && p.x >= VerticalScrollBarRect().x) return -1;
  const int offset = (p.y - top) / std::max(1, RowHeight());
  const int row = top_ + offset;
  // Refuses both the space after the last row and a partly visible row at the bottom.
  return row < rows_ && offset < VisibleCount() ? row : -1;
}

bool ListView::PressScrollBar(Point p) {
  return PressRowScrollBar(*this, press_, p);
}

void ListView::ChooseByUser(int row) {
  if (row < 0 || row >= rows_) return;
  EnsureVisible(row);
  if (row == selection_) return;
  const int before = std::exchange(selection_, row);
  Invalidate();
  ReportWindowChange(*this, WindowChange::Selection, {.index = before});
  NotifyParent(Notification::SelectionChanged);
}

void ListView::OpenByUser(int row) {
  if (row < 0 || row >= rows_) return;
  ChooseByUser(row);
  NotifyParent(Notification::DoubleClicked);
}

bool ListView::WantsKey(Key key, Modifiers) const {
  switch (key) {
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
    case Key::PageUp:
    case Key::PageDown:
      return true;
    default:
      return false;
  }
}

void ListView::HandleKey(Key key) {
  // With no rows the last index would be -1.
  if (rows_ == 0) return;
  const int sel = selection_;
  switch (key) {
    case Key::Up:
      ChooseByUser(sel <= 0 ? 0 : sel - 1);
      break;
    case Key::Down:
      ChooseByUser(sel < 0 ? 0 : std::min(sel + 1, rows_ - 1));
      break;
    case Key::Home:
      ChooseByUser(0);
      break;
    case Key::End:
      ChooseByUser(rows_ - 1);
      break;
    case Key::PageUp:
      // A page keeps one row in common: with 6 visible, row 10 goes to 5 here and to 15 with
      // PageDown.
      ChooseByUser(std::max(0, sel - VisibleCount() + 1));
      break;
    case Key::PageDown:
      ChooseByUser(std::min(rows_ - 1, std::max(0, sel) + VisibleCount() - 1));
      break;
    default:
      break;
  }
}

// Characters typed in quick succession make a prefix that selects the first
// row starting with it, from the selected row on. The same letter typed
// again steps through the rows that start with it.
void ListView::TypeAhead(char32_t c) {
  const Milliseconds now = InstalledClock().Now();
  // The pause is measured from the last character, not the first, so a long prefix can be typed as
  // long as no gap exceeds the timeout.
  if (typed_.empty() || now - lastTyped_ > kTypeAheadTimeout) typed_.clear();
  lastTyped_ = now;
  AppendUtf8(typed_, c);
  if (!source_ || rows_ == 0) return;
  // Case is ignored here too, so "aA" counts as one letter repeated.
  const bool oneLetterRepeated =
      typed_.size() > 1 && std::all_of(typed_.begin(), typed_.end(), [&](char ch) {
        return LowerAscii(ch) == LowerAscii(typed_[0]);
      });
  int found;
  if (oneLetterRepeated || typed_.size() == 1) {
    const std::string_view letter(typed_.data(), oneLetterRepeated ? 1 : typed_.size());
    // A new first letter moves on from the selected row, as the same one typed again does.
    const int from = selection_ < 0 ? 0 : (selection_ + 1) % rows_;
    found = source_->FindPrefix(letter, from, rows_);
  } else {
    // A longer prefix starts at the selected row itself, so it stays while it still matches: "b"
    // may select "Bar", and "ba" then keeps it.
    found = source_->FindPrefix(typed_, std::max(0, selection_), rows_);
  }
  // Without a match the selection stays, but the character remains part of the prefix.
  if (found >= 0) ChooseByUser(found);
}

LResult ListView::HandleMessage(const Message& m) {
  if (auto done = HandleHeaderMouse(m)) return *done;
  if (auto done = HandleRowScrolling(*this, press_, m, rows_)) return *done;
  switch (m.id) {
    case msg::MouseDown: {
      const Point p = UnpackPoint(m.lParam);
      if (PressScrollBar(p)) return 0;
      SetFocus(this);
      ChooseByUser(RowAt(p));
      return 0;
    }
    case msg::DoubleClick: {
      const Point p = UnpackPoint(m.lParam);
      if (PressScrollBar(p)) return 0;
      SetFocus(this);
      OpenByUser(RowAt(p));
      return 0;
    }
    case msg::KeyDown:
      HandleKey(static_cast<Key>(m.wParam));
      return 0;
    case msg::Char: {
      const auto c = static_cast<char32_t>(m.wParam);
      if (c >= 0x20 && c != 0x7F) TypeAhead(c);
      return 0;
    }
    case msg::SetFocus:
    case msg::KillFocus:
      Invalidate();
      return Window::HandleMessage(m);
    default:
      return Window::HandleMessage(m);
  }
}

}  // namespace csu::ui
