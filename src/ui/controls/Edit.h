#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/controls/ScrollBarGeometry.h"
#include "ui/controls/ScrollBarPress.h"
#include "ui/core/Window.h"
#include "ui/graphics/LineLayout.h"

namespace csu::ui {

class UpDown;

namespace style {
inline constexpr uint32_t EditRight = 1u << 0;  // right-aligned text
inline constexpr uint32_t EditCenter = 1u << 1;
inline constexpr uint32_t EditMultiLine = 1u << 2;
inline constexpr uint32_t EditReadOnly = 1u << 3;
inline constexpr uint32_t EditDigitsOnly = 1u << 4;  // typed characters must be digits
inline constexpr uint32_t EditAutoHScroll = 1u << 5;
inline constexpr uint32_t EditAutoVScroll = 1u << 6;
inline constexpr uint32_t EditWantReturn = 1u << 7;  // multi-line: Enter types a line break
}  // namespace style

// Selection as byte offsets; start == end is the caret. start may exceed end
// (the caret is always at end).
struct TextSelection {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// A text field. Every change of the text, by the user or the program (SetText,
// ReplaceSelection, Undo), notifies EditChanged, except SetTextSilently. The
// last change by the user or ReplaceSelection can be undone once (Ctrl+Z;
// Undo after Undo restores it again).
class Edit : public Window {
 public:
  // Replaces the text, caret to the end; notifies EditChanged. Clears the undo step.
  void SetText(std::string_view text) override;
  // Replaces the text without a notification (and without an undo step).
  void SetTextSilently(std::string_view text);

  // Maximum text length in bytes for typing (0: no limit). The program's SetText is not cut.
  void SetLimit(std::size_t limit) { limit_ = limit; }
  std::size_t Limit() const { return limit_; }
  void SetDigitsOnly(bool on) {
    ModifyStyle(on ? 0 : style::EditDigitsOnly, on ? style::EditDigitsOnly : 0);
  }
  bool IsDigitsOnly() const { return HasStyle(style::EditDigitsOnly); }
  void SetReadOnly(bool on);
  bool IsReadOnly() const { return HasStyle(style::EditReadOnly); }
  bool IsMultiLine() const { return HasStyle(style::EditMultiLine); }
  bool IsRightAligned() const { return HasStyle(style::EditRight); }
  bool IsCentered() const { return HasStyle(style::EditCenter); }
  bool HasVerticalScrollBar() const { return HasStyle(style::VerticalScroll); }
  bool HasHorizontalScrollBar() const { return HasStyle(style::HorizontalScroll); }

  TextSelection Selection() const { return selection_; }
  // Offsets are clamped to the text; end = npos selects to the end.
  void SetSelection(std::size_t start, std::size_t end);
  void SelectAll() { SetSelection(0, std::string::npos); }
  // Replaces the selection (typing, pasting); notifies EditChanged; an undo step.
  void ReplaceSelection(std::string_view text);

  // Pastes text as the user's paste command does: a single-line edit takes
  // the first line only; a digits-only edit refuses text that is not all
  // digits; the text is cut, between characters, to the room the limit
  // leaves. False (nothing changed) when the edit is read-only or disabled or
  // nothing is left to paste; else it replaces the selection as typing does.
  bool Paste(std::string text);
  // The user's copy, cut and paste commands (Ctrl+C, Ctrl+X, Ctrl+V) through
  // the clipboard (ActiveClipboard): copy and cut offer the selected text (a
  // read-only edit copies but does not cut); paste asks for the clipboard's
  // text and pastes it once it comes, if the edit still has the focus then.
  void CopySelection(bool cut);
  void PasteClipboard();

  bool CanUndo() const { return canUndo_; }
  // Restores the text from before the last change (notifies EditChanged). False when nothing to
  // undo.
  bool Undo();
  void ClearUndo() { canUndo_ = false; }

  // Multi-line: lines split at "\n" (a preceding "\r" belongs to the break).
  int LineCount() const;
  int FirstVisibleLine() const { return firstLine_; }
  int VisibleLineCount() const;
  // Scrolls by lines (negative: up), clamped; sends msg::Scroll to itself when it moved.
  void ScrollLines(int lines);
  void ScrollToCaret();
  int LineOfOffset(std::size_t offset) const;
  // The vertical scroll bar (style::VerticalScroll) along the right edge,
  // inside the border; empty without one. Its arrows step a line, its track
  // a page, its thumb drags, and a held arrow or track repeats.
  Rect VerticalScrollBarRect() const;
  ScrollBarGeometry ScrollBar() const;
  // The part of the vertical scroll bar held down by the mouse.
  ScrollBarPart PressedScrollBarPart() const {
    return press_.IsHorizontal() ? ScrollBarPart::None : press_.Part();
  }

  // Sideways scrolling. Lines never wrap. A left-aligned edit scrolls
  // sideways when it is a single line, or a multi-line one with
  // EditAutoHScroll or style::HorizontalScroll: the view follows the caret,
  // moving only as far as needed to keep it in sight (to the start of a
  // character), and comes back when text is removed. The offset is in
  // pixels from the start of every line; 0 for other edits.
  int HorizontalOffset() const;
  // As far as the widest line, with the caret after it, needs to show its
  // end (from the start of a character).
  int MaxHorizontalOffset() const;
  // Scrolls sideways by pixels (negative: left), clamped; sends msg::Scroll
  // to itself when it moved.
  void ScrollSideways(int pixels);
  // A single line's offset as the byte offset of its first character shown.
  std::size_t FirstVisibleOffset() const;
  // The horizontal scroll bar of a multi-line edit (style::HorizontalScroll)
  // along the bottom edge, inside the border, short of the vertical bar;
  // empty without one. Its arrows step a few characters, its track the
  // width of the text area, its thumb drags; the wheel with Shift scrolls
  // sideways as well.
  Rect HorizontalScrollBarRect() const;
  ScrollBarGeometry HorizontalScrollBar() const;
  ScrollBarPart PressedHorizontalScrollBarPart() const {
    return press_.IsHorizontal() ? press_.Part() : ScrollBarPart::None;
  }
  // The square where both bars meet (empty unless there are both).
  Rect ScrollBarCorner() const;
  // Where the text is shown: inside the border, the margin and the bars.
  Rect TextRect() const;

  // Pixels between the border (or the control's edge) and the text at this
  // scale: a bordered single line keeps the classic inner margin.
  int TextMargin(int scale) const {
    return HasStyle(style::Border) && IsMultiLine() ? scale : 2 * scale;
  }

  // Input-method association: returns the previous setting.
  bool SetInputMethodEnabled(bool enabled);
  // Whether typing into it goes through the input method: not when its owner
  // turned that off, when it is read-only, or when it takes digits alone,
  // which compose sequences and the input methods of other scripts never give.
  bool TakesComposedText() const override {
    return inputMethod_ && !IsReadOnly() && !IsDigitsOnly();
  }

  // The up-down control whose buddy this edit is (arrow keys step it).
  void SetBuddyUpDown(WindowHandle upDown) { upDown_ = upDown; }
  UpDown* BuddyUpDown() const;

  bool AcceptsFocus() const override { return true; }
  bool WantsKey(Key key, Modifiers mods) const override;
  std::string_view ClassName() const override { return "Edit"; }

 protected:
  LResult HandleMessage(const Message& m) override;

 private:
  void Change(std::string text, TextSelection selection, bool notify, bool undoable);
  void TypeCharacter(char32_t c);
  void HandleKey(Key key, Modifiers mods);
  std::size_t OffsetAt(Point p) const;
  // The line that holds an offset (the whole text of a single-line edit).
  struct LineSpan {
    std::size_t start;
    std::size_t end;  // before the line break
  };
  LineSpan LineAround(std::size_t at) const;
  // Its layout when it is laid out as a whole (right-to-left or shaped runs).
  std::optional<LineLayout> LayOutLine(LineSpan line) const;
  // Where an arrow key moves the caret, and a selection's end on that side.
  std::size_t Step(std::size_t caret, bool right) const;
  std::size_t SelectionEnd(bool right) const;
  bool ScrollsSideways() const {
    return !IsRightAligned() && !IsCentered() &&
           (!IsMultiLine() || HasStyle(style::EditAutoHScroll) || HasHorizontalScrollBar());
  }
  int BorderWidth() const;
  // Breadth of each bar the edit has (0 without it).
  int VerticalBarWidth() const;
  int HorizontalBarHeight() const;
  // How far the horizontal bar's arrows step.
  int SidewaysStep() const;
  void SetHorizontalOffset(int offset);
  void KeepCaretInView();
  bool PressScrollBar(Point p);
  // Follows the mouse held on either bar.
  void MoveScrollBarPress(Point p);
  std::size_t limit_ = 0;
  TextSelection selection_;
  std::string undoText_;
  TextSelection undoSelection_;
  bool canUndo_ = false;
  int firstLine_ = 0;
  int scrollX_ = 0;  // pixels scrolled out on the left
  bool inputMethod_ = true;
  bool selecting_ = false;
  WindowHandle upDown_ = 0;
  ScrollBarPress press_;
};

}  // namespace csu::ui
