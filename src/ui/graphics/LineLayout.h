#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace csu::ui {

// Where the characters of one line of text lie once it is laid out as a
// whole (right-to-left runs placed by the bidirectional algorithm, shaped
// runs): for the caret, the arrow keys, the mouse and the selection of a text
// field. The line's paragraph runs left to right. Offsets are byte offsets
// in the line; x is in pixels from the line's start.
struct LineLayout {
  // One place the caret steps over: a character with the marks and joiners
  // after it, or a share of a ligature. In logical order, covering the line.
  struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
    int left = 0;
    int right = 0;
    bool rightToLeft = false;
  };
  std::vector<Span> spans;
  std::size_t length = 0;  // bytes
  int width = 0;

  // Where the caret stands for an offset: where text typed there in the
  // paragraph's direction goes. After a left-to-right character, at its
  // right edge; after a right-to-left one (or at the start), at the leading
  // edge of the character that follows (at the line's start or end when
  // there is none).
  int CaretX(std::size_t offset) const;
  // The offset whose caret is the next one to the right (or left) on the
  // line; the offset itself when there is none.
  std::size_t Step(std::size_t offset, bool right) const;
  // The offset a click at x puts the caret at: the one whose caret is the
  // last at or left of x, as for text laid out character by character.
  std::size_t OffsetAt(int x) const;
  // What a selection of [from, to) covers on the line, left to right, as
  // pixel ranges [left, right) joined where they touch.
  std::vector<std::pair<int, int>> Ranges(std::size_t from, std::size_t to) const;

 private:
  // Every offset the caret may stand at, with its x, from left to right.
  struct Stop {
    int x;
    std::size_t offset;
  };
  std::vector<Stop> Stops() const;
};

}  // namespace csu::ui
