#include "TextSafety.h"

#include <cstdio>

#include "ui/graphics/Utf8.h"

namespace csu::files {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Calls take(code point, its bytes) for each code point; a byte that starts no
// valid sequence comes as U+FFFD with that one byte.
template <typename Take>
void Walk(std::string_view text, Take take) {
  ui::Utf8Decoder decoder(text);
  size_t start = 0;
  char32_t c = 0;
  while (decoder.Next(c)) {
    const std::string_view bytes = text.substr(start, decoder.Offset() - start);
    start = decoder.Offset();
    take(c, bytes, c == 0xFFFD && bytes != kReplacement);
  }
}

void AppendHex(std::string& out, unsigned char byte) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", byte);
  out += hex;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Walk(text, [&](char32_t c, std::string_view bytes, bool invalid) {
    if (invalid) {
      AppendHex(out, static_cast<unsigned char>(bytes[0]));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      AppendHex(out, static_cast<unsigned char>(c));
    } else if (c >= 0x80 && c < 0xA0) {
      // C1 controls: the terminal reads them as escape sequences too.
      for (char b : bytes) AppendHex(out, static_cast<unsigned char>(b));
    } else {
      out += bytes;
    }
  });
  return out;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Walk(text, [&](char32_t, std::string_view bytes, bool invalid) {
    out += invalid ? kReplacement : bytes;
  });
  return out;
}

}  // namespace csu::files
