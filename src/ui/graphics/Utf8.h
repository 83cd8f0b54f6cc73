#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace csu::ui {

// Walks UTF-8 text one code point at a time. A malformed byte comes out as
// U+FFFD and decoding goes on with the next byte, so any input is safe.
class Utf8Decoder {
 public:
  explicit Utf8Decoder(std::string_view text) : text_(text) {}

  // Stores the next code point in c; false at the end of the text.
  bool Next(char32_t& c) {
    // ASCII, most of every text, without a call.
    if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) < 0x80) {
      c = static_cast<unsigned char>(text_[pos_++]);
      return true;
    }
    return NextOther(c);
  }
  // Byte offset of the next code point.
  std::size_t Offset() const { return pos_; }

 private:
  bool NextOther(char32_t& c);

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Appends a code point as UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace csu::ui
