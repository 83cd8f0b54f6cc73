/*
 * Converts between UTF-8 bytes and code points, one character at a time. Malformed input does not
 * stop the decoder: it yields U+FFFD and moves on by at least one byte, so a loop over the text
 * ends.
 */
#include "ui/graphics/Utf8.h"

namespace csu::ui {

bool Utf8Decoder::NextOther(char32_t& c) {
  if (pos_ >= text_.size()) return false;
  const auto lead = static_cast<unsigned char>(text_[pos_]);
  int extra = 0;
  char32_t value = 0;
  // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and so becomes
  // U+FFFD.
  char32_t minimum = 0;
  if (lead < 0x80) {
    c = lead;
    ++pos_;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    c = 0xFFFD;
    ++pos_;
    return true;
  }
  // A cut-off sequence gives up only its lead byte; the bytes after it are then decoded on their
  // own.
  if (pos_ + static_cast<std::size_t>(extra) >= text_.size()) {
    c = 0xFFFD;
    ++pos_;
    return true;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(text_[pos_ + i]);
    if ((b & 0xC0) != 0x80) {
      c = 0xFFFD;
      ++pos_;
      return true;
    }
    value = (value << 6) | (b & 0x3F);
  }
  pos_ += static_cast<std::size_t>(extra) + 1;
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  c = (value < minimum || value > 0x10FFFF || surrogate) ? 0xFFFD : value;
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 gives C3 A9: the upper bits 3 go into the lead byte, the lower six, 29 hex, into the
    // second.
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
}

}  // namespace csu::ui
