/*
 * Answers questions about a text in character offsets, though the text itself stays in UTF-8. The
 * constructor decodes it once into the characters and the byte offset where each begins; later
 * calls work on those indexes and turn back to bytes to slice. The segment queries share one path:
 * Boundaries lists the cut points, Segment picks the pair around an offset, and the before and
 * after forms step to the neighbouring pair. The text is held as a view, so its bytes must outlive
 * the object.
 */
#include "ui/accessibility/TextOffsets.h"

#include <algorithm>

#include "ui/graphics/Utf8.h"

namespace csu::ui::a11y {

CharText::CharText(std::string_view utf8) : text_(utf8) {
  Utf8Decoder decoder(utf8);
  char32_t c;
  starts_.push_back(0);
  while (decoder.Next(c)) {
    chars_.push_back(c);
    // The offset after a character is where the next one starts, so "aé" gives 0, 1, 3: one entry
    // more than there are characters.
    starts_.push_back(decoder.Offset());
  }
}

int CharText::Clamp(int offset) const {
  return std::clamp(offset, 0, Length());
}

TextRange CharText::ClampRange(int start, int end) const {
  const int s = Clamp(start);
  const int e = end < 0 ? Length() : Clamp(end);
  // Ends given in reverse are swapped: 5 to 2 becomes 2 to 5.
  return {std::min(s, e), std::max(s, e)};
}

std::string CharText::Slice(TextRange range) const {
  const TextRange r = ClampRange(range.start, range.end);
  const std::size_t from = starts_[static_cast<std::size_t>(r.start)];
  const std::size_t to = starts_[static_cast<std::size_t>(r.end)];
  return std::string(text_.substr(from, to - from));
}

char32_t CharText::At(int offset) const {
  if (offset < 0 || offset >= Length()) return 0;
  return chars_[static_cast<std::size_t>(offset)];
}

int CharText::OffsetOfByte(std::size_t byte) const {
  // The first start past the byte, less one, is the character holding it. In "aé" byte 2 gives
  // offset 1; a byte past the end gives the length.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), byte);
  return std::max(0, static_cast<int>(it - starts_.begin()) - 1);
}

// Letters and digits of any script make words; spaces and ASCII punctuation part them.
bool CharText::IsWord(int i) const {
  const char32_t c = At(i);
  if (c == 0) return false;
  if (c >= 0x80) return c != 0xA0 && c != 0x3000 && !(c >= 0x2000 && c <= 0x206F);
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         c == '\'';
}

// Where the segments of a boundary kind start; 0 and the end are always there.
std::vector<int> CharText::Boundaries(uint32_t boundary) const {
  const int n = Length();
  // An empty text keeps this single entry, which Segment takes as having no segments.
  std::vector<int> b{0};
  for (int i = 1; i < n; ++i) {
    bool at = false;
    switch (boundary) {
      case kChar:
        at = true;
        break;
      case kWordStart:
        at = IsWord(i) && !IsWord(i - 1);
        break;
      case kWordEnd:
        at = IsWord(i - 1) && !IsWord(i);
        break;
      case kLineStart:
        at = At(i - 1) == U'\n';
        break;
      // In "a\r\nb" the cut is at 1, before the '\r'; the '\n' at 2 adds none.
      case kLineEnd:
        // A line ends where its break begins, "\r\n" as one.
        at = (At(i) == U'\n' && At(i - 1) != U'\r') || (At(i) == U'\r' && At(i + 1) == U'\n');
        break;
      default:
        break;  // one text, one sentence
    }
    if (at) b.push_back(i);
  }
  if (n > 0) b.push_back(n);
  return b;
}

// The segment that holds the offset; the end of the text is in the last one.
TextRange CharText::Segment(uint32_t boundary, int offset) const {
  const std::vector<int> b = Boundaries(boundary);
  if (b.size() < 2) return {0, 0};
  // The end offset is moved onto the last character, or no boundary would lie after it and next
  // would be past the list. With word starts in "ab cd" (0, 3, 5), offset 5 becomes 4 and gives 3
  // to 5.
  const int o = std::min(Clamp(offset), Length() - 1);
  auto next = std::upper_bound(b.begin(), b.end(), o);
  return {*(next - 1), *next};
}

TextRange CharText::AtOffset(int offset, uint32_t boundary) const {
  return Segment(boundary, offset);
}

TextRange CharText::BeforeOffset(int offset, uint32_t boundary) const {
  const TextRange at = AtOffset(offset, boundary);
  if (at.start <= 0) return {0, 0};
  // One before the start is the last character of the previous segment.
  return Segment(boundary, at.start - 1);
}

TextRange CharText::AfterOffset(int offset, uint32_t boundary) const {
  const TextRange at = AtOffset(offset, boundary);
  if (at.end >= Length()) return {Length(), Length()};
  return Segment(boundary, at.end);
}

TextRange CharText::StringAtOffset(int offset, uint32_t granularity) const {
  const int i = Clamp(offset);
  switch (granularity) {
    case kGChar:
      return i < Length() ? TextRange{i, i + 1} : TextRange{i, i};
    case kGWord: {
      int start = i;
      int end = i;
      // An offset just behind a word still belongs to it: in "ab cd" offset 2 steps back to 1 and
      // grows to 0 to 2.
      if (IsWord(i) || (i > 0 && IsWord(i - 1) && !IsWord(i))) {
        if (!IsWord(i)) --start, --end;
        while (start > 0 && IsWord(start - 1)) --start;
        while (end < Length() && IsWord(end)) ++end;
      } else {
        // Spaces and punctuation between words make a run of their own.
        while (start > 0 && !IsWord(start - 1)) --start;
        while (end < Length() && !IsWord(end)) ++end;
      }
      return {start, end};
    }
    case kGLine:
    case kGParagraph: {
      // These segments include their line break, which is then trimmed; an empty line becomes an
      // empty range at its start.
      TextRange r = Segment(kLineStart, i);
      while (r.end > r.start && (At(r.end - 1) == U'\n' || At(r.end - 1) == U'\r')) --r.end;
      return r;
    }
    default:
      return {0, Length()};
  }
}

}  // namespace csu::ui::a11y
