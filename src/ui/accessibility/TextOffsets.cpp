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
    starts_.push_back(decoder.Offset());
  }
}

int CharText::Clamp(int offset) const {
  return std::clamp(offset, 0, Length());
}

TextRange CharText::ClampRange(int start, int end) const {
  const int s = Clamp(start);
  const int e = end < 0 ? Length() : Clamp(end);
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

// From a word's start to the next word's start (toStart), or from the
// previous word's end to this word's end.
TextRange CharText::Word(int offset, bool toStart) const {
  const int n = Length();
  int i = Clamp(offset);
  if (toStart) {
    int start = i;
    if (start < n && IsWord(start)) {
      while (start > 0 && IsWord(start - 1)) --start;
    } else {
      // Between words: back to the start of the word before the gap.
      while (start > 0 && !IsWord(start - 1)) --start;
      while (start > 0 && IsWord(start - 1)) --start;
    }
    int end = start;
    while (end < n && IsWord(end)) ++end;
    while (end < n && !IsWord(end)) ++end;
    return {start, end};
  }
  int end = i;
  if (end > 0 && IsWord(end - 1) && !(end < n && IsWord(end))) {
    // Just after a word: that word.
  } else {
    while (end < n && !IsWord(end)) ++end;
    while (end < n && IsWord(end)) ++end;
  }
  int start = end;
  while (start > 0 && IsWord(start - 1)) --start;
  while (start > 0 && !IsWord(start - 1)) --start;
  return {start, end};
}

// A line with the break after it (toStart), or with the break before it.
TextRange CharText::Line(int offset, bool toStart) const {
  const int n = Length();
  const int i = Clamp(offset);
  int start = i;
  while (start > 0 && At(start - 1) != U'\n') --start;
  int end = i;
  while (end < n && At(end) != U'\n') ++end;
  if (toStart) {
    if (end < n) ++end;
    return {start, end};
  }
  // The break before the line belongs to it, "\r\n" as one.
  if (start > 0) {
    --start;
    if (start > 0 && At(start - 1) == U'\r') --start;
  }
  if (end > 0 && end <= n && At(end - 1) == U'\r' && end - 1 >= start) --end;
  return {start, end};
}

TextRange CharText::AtOffset(int offset, uint32_t boundary) const {
  const int i = Clamp(offset);
  switch (boundary) {
    case kChar:
      return i < Length() ? TextRange{i, i + 1} : TextRange{i, i};
    case kWordStart:
      return Word(i, true);
    case kWordEnd:
      return Word(i, false);
    case kLineStart:
      return Line(i, true);
    case kLineEnd:
      return Line(i, false);
    default:
      // One text, one sentence.
      return {0, Length()};
  }
}

TextRange CharText::BeforeOffset(int offset, uint32_t boundary) const {
  const TextRange at = AtOffset(offset, boundary);
  if (at.start <= 0) return {0, 0};
  const TextRange before = AtOffset(at.start - 1, boundary);
  return before == at ? TextRange{at.start, at.start} : before;
}

TextRange CharText::AfterOffset(int offset, uint32_t boundary) const {
  const TextRange at = AtOffset(offset, boundary);
  if (at.end >= Length()) return {Length(), Length()};
  const TextRange after = AtOffset(at.end, boundary);
  return after == at ? TextRange{at.end, at.end} : after;
}

TextRange CharText::StringAtOffset(int offset, uint32_t granularity) const {
  const int i = Clamp(offset);
  switch (granularity) {
    case kGChar:
      return AtOffset(i, kChar);
    case kGWord: {
      int start = i;
      int end = i;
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
      TextRange r = Line(i, true);
      while (r.end > r.start && (At(r.end - 1) == U'\n' || At(r.end - 1) == U'\r')) --r.end;
      return r;
    }
    default:
      return {0, Length()};
  }
}

}  // namespace csu::ui::a11y
