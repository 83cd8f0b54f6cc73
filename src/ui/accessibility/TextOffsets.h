#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace csu::ui::a11y {

// A range of characters, end excluded.
struct TextRange {
  int start = 0;
  int end = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A text as screen readers count it: offsets are characters (code points; a
// malformed byte counts as one), not bytes. Every offset given is clamped to
// the text, so no range asked for reads past it however large it is.
class CharText {
 public:
  // Boundaries of GetTextAtOffset and its neighbours.
  enum Boundary : uint32_t {
    kChar = 0,
    kWordStart = 1,
    kWordEnd = 2,
    kSentenceStart = 3,
    kSentenceEnd = 4,
    kLineStart = 5,
    kLineEnd = 6,
  };
  // Granularities of GetStringAtOffset.
  enum Granularity : uint32_t {
    kGChar = 0,
    kGWord = 1,
    kGSentence = 2,
    kGLine = 3,
    kGParagraph = 4
  };

  explicit CharText(std::string_view utf8);
  int Length() const { return static_cast<int>(starts_.size()) - 1; }
  int Clamp(int offset) const;
  // A negative end means the end of the text.
  TextRange ClampRange(int start, int end) const;
  std::string Slice(TextRange range) const;
  char32_t At(int offset) const;
  std::size_t ByteOf(int offset) const { return starts_[static_cast<std::size_t>(Clamp(offset))]; }
  int OffsetOfByte(std::size_t byte) const;

  TextRange AtOffset(int offset, uint32_t boundary) const;
  TextRange BeforeOffset(int offset, uint32_t boundary) const;
  TextRange AfterOffset(int offset, uint32_t boundary) const;
  TextRange StringAtOffset(int offset, uint32_t granularity) const;

 private:
  bool IsWord(int i) const;
  std::vector<int> Boundaries(uint32_t boundary) const;
  TextRange Segment(uint32_t boundary, int offset) const;

  std::string_view text_;
  std::vector<std::size_t> starts_;  // byte offset of each character, then the length
  std::u32string chars_;
};

}  // namespace csu::ui::a11y
