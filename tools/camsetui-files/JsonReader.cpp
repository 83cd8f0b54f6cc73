/*
 * Turns JSON text into a Json value by recursive descent, or into the line, column and reason of a
 * fault. Document calls Value, which picks a reader by the first character and recurses through
 * Object and Array. They share one position, `pos_`, which a reader leaves just after what it
 * consumed. A fault throws Stop with a byte offset; ParseJson catches it and FaultAt scans the
 * text again for line and column, so the parse itself keeps no line count. Nesting depth and the
 * number of values are limited on the way.
 */
#include "JsonReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "TextSafety.h"
#include "ui/graphics/Utf8.h"

namespace csu::files {
namespace {

// A fault at a byte offset; the line and column are worked out once, at the end.
struct Stop {
  size_t offset;
  std::string what;
};

// Up to this many keys an object is searched for a repeated key as it is read.
constexpr size_t kLinearKeys = 16;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Json Document() {
    // The mark is skipped by moving the position, not by cutting the text, so fault offsets still
    // count from the start of the input that FaultAt scans.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    SkipSpace();
    Json value = Value(0);
    SkipSpace();
    if (pos_ < text_.size()) Fail(pos_, "more text after the JSON value: " + Shown(pos_));
    return value;
  }

 private:
  // Being noreturn lets callers treat a fault as the end of the path: Value and the endless loops
  // need no return after it.
  [[noreturn]] void Fail(size_t offset, std::string what) { throw Stop{offset, std::move(what)}; }

  // The character at `at` for a message: 'x', or the end of the input.
  std::string Shown(size_t at) const {
    if (at >= text_.size()) return "the end of the input";
    // Four bytes hold the longest UTF-8 sequence, so the decoder sees one whole character, and
    // Offset() tells how many bytes it used.
    ui::Utf8Decoder decoder(text_.substr(at, 4));
    char32_t c = 0;
    decoder.Next(c);
    return "'" + Printable(text_.substr(at, decoder.Offset())) + "'";
  }

  void SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  void Count(size_t at) {
    // Containers count as well as the values in them, and they count before their content is read.
    // Keys do not, since Object reads them with String directly. With a limit of 2^21, value
    // 2097152 still passes and the next is refused.
    if (++values_ > kMaxJsonValues)
      Fail(at, "more than " + std::to_string(kMaxJsonValues) +
                   " values; no settings file needs that many");
  }

  // `depth` is the number of containers around the value. In [[1]] the outer Array gets depth 1,
  // the inner one 2, and the number is read with 2 as well, because a container passes its own
  // depth on unchanged.
  Json Value(int depth) {
    Count(pos_);
    if (pos_ >= text_.size()) Fail(pos_, "expected a value, found the end of the input");
    switch (text_[pos_]) {
      case '{':
        return Object(depth + 1);
      case '[':
        return Array(depth + 1);
      case '"':
        return Json(String());
      case 't':
        Word("true");
        return Json(true);
      case 'f':
        Word("false");
        return Json(false);
      case 'n':
        Word("null");
        return Json(nullptr);
      default:
        break;
    }
    if (text_[pos_] == '-' || (text_[pos_] >= '0' && text_[pos_] <= '9')) return Number();
    Fail(pos_, "expected a value, found " + Shown(pos_));
  }

  void Word(std::string_view word) {
    // Near the end of the input substr gives fewer bytes, which then do not match. Only the word
    // itself is compared: in "truex" the x is left for the caller, which refuses it as unexpected
    // text.
    if (text_.substr(pos_, word.size()) != word)
      Fail(pos_, "expected a value, found " + Shown(pos_));
    pos_ += word.size();
  }

  void Enter(int depth) {
    // Checked before the position moves, so the fault points at the bracket that goes too deep. 32
    // levels pass and the 33rd is refused, which also bounds the recursion and so the stack.
    if (depth > kMaxJsonDepth)
      Fail(pos_, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    ++pos_;
    SkipSpace();
  }

  Json Object(int depth) {
    Enter(depth);
    // Members gather in a vector of their own (keys that can move, unlike
    // the map's), and the map takes them at once.
    std::vector<std::pair<std::string, Json>> members;
    // Entry i is where the key of `members[i]` starts, kept so that CheckLargeObject can still
    // point at a repeated key after the whole object has been read.
    std::vector<size_t> keyOffsets;
    // An empty object is accepted only here, straight after the opening brace. After a comma the
    // loop insists on a key, so a trailing comma as in {"a":1,} is refused.
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return Json::object();
    }
    for (;;) {
      keyOffsets.push_back(pos_);
      if (pos_ >= text_.size() || text_[pos_] != '"')
        Fail(pos_, "expected a key in double quotes, found " + Shown(pos_));
      std::string key = String();
      // Objects of settings files are small: a look at the keys so far is quickest.
      if (members.size() < kLinearKeys) {
        for (const auto& member : members)
          if (member.first == key) Twice(keyOffsets.back(), key);
      }
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ':')
        Fail(pos_, "expected ':' after the key, found " + Shown(pos_));
      ++pos_;
      SkipSpace();
      members.emplace_back(std::move(key), Value(depth));
      SkipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        SkipSpace();
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        break;
      }
      Fail(pos_, "expected ',' or '}' after an object's value, found " + Shown(pos_));
    }
    // Up to 16 members, each key was compared with those before it as it was read. The 17th is the
    // first to skip that look, so from 17 members on the sorted check has to find the repeats.
    if (members.size() > kLinearKeys) CheckLargeObject(members, keyOffsets);
    Json object = Json::object();
    auto& map = object.get_ref<Json::object_t&>();
    // Appending without a lookup is sound only because repeated keys have been refused by now;
    // this step must stay after both checks.
    map.reserve(members.size());
    // Appended directly: the map's own insert looks for the key first, which
    // made large objects quadratic.
    for (auto& member : members)
      map.Container::emplace_back(std::move(member.first), std::move(member.second));
    return object;
  }

  [[noreturn]] void Twice(size_t at, const std::string& key) {
    Fail(at, "the key \"" + Printable(key) + "\" is given twice");
  }

  // A large object's keys, sorted: among keys given more than once, the one
  // whose second time comes first is refused, as the linear look would.
  void CheckLargeObject(const std::vector<std::pair<std::string, Json>>& members,
                        const std::vector<size_t>& offsets) {
    // Indices are sorted instead of the members, which have to keep the order of the text.
    std::vector<size_t> order(members.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      // Equal keys are ordered by index, so the second entry of a run of equal keys is the second
      // time that key was given.
      return members[a].first != members[b].first ? members[a].first < members[b].first : a < b;
    });
    size_t first = members.size();
    // Only the second entry of each run counts, and the smallest such index wins. Shortened to
    // four keys, a, b, b, a sort as indices 0, 3, 1, 2; the second entries are 3 and 2, so the b
    // at index 2 is reported. `first` stays at the member count when no key repeats.
    for (size_t i = 1; i < order.size(); ++i)
      if (members[order[i]].first == members[order[i - 1]].first &&
          (i < 2 || members[order[i - 2]].first != members[order[i]].first))
        first = std::min(first, order[i]);
    if (first < members.size()) Twice(offsets[first], members[first].first);
  }

  Json Array(int depth) {
    Enter(depth);
    Json array = Json::array();
    auto& items = array.get_ref<Json::array_t&>();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return array;
    }
    for (;;) {
      // A value is required after each comma, so [1,] fails here with "expected a value, found
      // ']'".
      items.push_back(Value(depth));
      SkipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        SkipSpace();
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return array;
      }
      Fail(pos_, "expected ',' or ']' after a list item, found " + Shown(pos_));
    }
  }

  unsigned Hex4(size_t at) {
    unsigned v = 0;
    for (size_t i = 0; i < 4; ++i) {
      const char c = at + i < text_.size() ? text_[at + i] : '\0';
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        Fail(at - 2, "\\u must be followed by four hexadecimal digits");
      }
    }
    return v;
  }

  // A string from its opening quote; pos_ ends after the closing one.
  std::string String() {
    const size_t start = pos_++;
    std::string out;
    for (;;) {
      // Plain bytes up to the next quote, backslash or control byte at once.
      size_t run = pos_;
      while (run < text_.size()) {
        const auto b = static_cast<unsigned char>(text_[run]);
        if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
        ++run;
      }
      out.append(text_, pos_, run - pos_);
      pos_ = run;
      if (pos_ >= text_.size()) Fail(start, "the string that starts here is not closed");
      // The run stopped at a quote, a backslash, a control byte or a non-ASCII byte; the first and
      // the last two are handled here, and what remains is a backslash for Escape.
      const auto b = static_cast<unsigned char>(text_[pos_]);
      if (b == '"') {
        ++pos_;
        return out;
      }
      if (b < 0x20) {
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", b);
        Fail(pos_, std::string("a control character in a string; write it as ") + code);
      }
      if (b >= 0x80) {
        ui::Utf8Decoder decoder(text_.substr(pos_, 4));
        char32_t c = 0;
        decoder.Next(c);
        const std::string_view bytes = text_.substr(pos_, decoder.Offset());
        // The decoder gives U+FFFD for malformed bytes, but the text may also contain that
        // character properly encoded as EF BF BD. Comparing the bytes tells the two apart.
        if (c == 0xFFFD && bytes != "\xEF\xBF\xBD") Fail(pos_, "a byte that is not UTF-8 text");
        out += bytes;
        pos_ += bytes.size();
        continue;
      }
      Escape(out);
    }
  }

  void Escape(std::string& out) {
    const size_t at = pos_;
    if (pos_ + 1 >= text_.size()) Fail(at, "the string that starts here is not closed");
    const char e = text_[pos_ + 1];
    pos_ += 2;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        return;
      case 'b':
        out += '\b';
        return;
      case 'f':
        out += '\f';
        return;
      case 'n':
        out += '\n';
        return;
      case 'r':
        out += '\r';
        return;
      case 't':
        out += '\t';
        return;
      case 'u':
        break;
      default:
        Fail(at, "unknown escape \\" + Printable(text_.substr(at + 1, 1)));
    }
    char32_t c = Hex4(pos_);
    pos_ += 4;
    if (c >= 0xDC00 && c <= 0xDFFF) Fail(at, "\\u escape of a lone low surrogate");
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (text_.substr(pos_, 2) != "\\u")
        Fail(at, "\\u escape of a high surrogate without its pair");
      // `pos_` is still at the backslash of the second escape, hence the 2 here and the 6 added
      // once the pair proves valid.
      const char32_t low = Hex4(pos_ + 2);
      if (low < 0xDC00 || low > 0xDFFF) Fail(at, "\\u escape of a high surrogate without its pair");
      pos_ += 6;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    ui::AppendUtf8(out, c);
  }

  // Value calls this only at '-' or a digit. The grammar is checked by hand because from_chars is
  // looser than JSON: it would take "01" or "1." as numbers. Faults point at the start of the
  // number.
  Json Number() {
    const size_t start = pos_;
    auto digits = [&] {
      const size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ - from;
    };
    const bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    const size_t intStart = pos_;
    const size_t intDigits = digits();
    if (intDigits == 0) Fail(start, "a number needs a digit after '-'");
    // A lone 0 passes, and so do 0.5 and -0; 01 does not.
    if (intDigits > 1 && text_[intStart] == '0') Fail(start, "a number does not start with 0");
    bool whole = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (digits() == 0) Fail(start, "a number needs a digit after '.'");
      whole = false;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (digits() == 0) Fail(start, "a number needs a digit in its exponent");
      whole = false;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // Whole numbers stay exact from -9223372036854775808 to 18446744073709551615: signed when
    // there is a minus, unsigned otherwise. One beyond that range fails to convert and goes on to
    // the double below.
    if (whole) {
      if (negative) {
        int64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc()) return Json(v);
      } else {
        uint64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc()) return Json(v);
      }
    }
    // Fractions, exponents and whole numbers beyond 64 bits: none of them is
    // a value any settings file holds, but they are valid JSON.
    double d = 0;
    if (std::from_chars(first, last, d).ec == std::errc::result_out_of_range)
      d = negative ? -std::numeric_limits<double>::infinity()
                   : std::numeric_limits<double>::infinity();
    return Json(d);
  }

  // A view, so the caller's text must outlive the reader.
  std::string_view text_;
  size_t pos_ = 0;
  size_t values_ = 0;
};

// `offset` may equal the size of the text when the input ended too early; both loops stop at the
// end of the text.
JsonFault FaultAt(std::string_view text, size_t offset, std::string what) {
  JsonFault fault;
  fault.line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') ++fault.line, lineStart = i + 1;
  }
  // Characters, not bytes: continuation bytes do not count.
  fault.column = 1;
  // In the line "é" x, quotes included, the x is at byte offset 5 but in column 5, not 6, because
  // é takes two bytes and counts once.
  for (size_t i = lineStart; i < offset && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++fault.column;
  fault.what = std::move(what);
  return fault;
}

}  // namespace

// Only Stop is turned into a result; other exceptions, such as a failed allocation, reach the
// caller.
JsonParse ParseJson(std::string_view text) {
  try {
    return {Reader(text).Document(), {}};
  } catch (const Stop& stop) {
    return {std::nullopt, FaultAt(text, stop.offset, stop.what)};
  }
}

std::string Describe(const JsonFault& fault) {
  return "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column) + ": " +
         fault.what;
}

}  // namespace csu::files
