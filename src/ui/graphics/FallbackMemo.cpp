/*
 * Turns the answers of a fallback font search into tab-separated text and back, and ties that text
 * to the files it rests on. The writer stamps the font memo, the dialog font and each face with a
 * modification time, size and inode; the reader asks for the fonts' state again and compares,
 * while the memo's state comes from the caller. Face lines must come before the char lines that
 * name them, because the reader checks each number against the faces read so far. One bad line
 * rejects the whole text.
 */
#include "ui/graphics/FallbackMemo.h"

#include <sys/stat.h>

#include <charconv>

namespace csu::ui {

namespace {

constexpr std::string_view kHeader = "camsetui fallback memo 1";

// Fields are written without escaping, so a separator inside a name would shift the fields after
// it on reading.
bool Writable(std::string_view s) {
  return !s.empty() && s.find('\t') == std::string_view::npos &&
         s.find('\n') == std::string_view::npos;
}

// The whole field as a number of that type in that base; nothing otherwise.
template <class T>
std::optional<T> Number(std::string_view field, int base = 10) {
  T value{};
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, base);
  // from_chars stops at the first character that does not fit, so "12x" would give 12; comparing
  // end rejects it. A value too large for T comes back as an error.
  if (error != std::errc() || end != field.data() + field.size() || field.empty())
    return std::nullopt;
  return value;
}

std::string StateFields(const FontInput& in) {
  return std::to_string(in.mtimeNs) + "\t" + std::to_string(in.size) + "\t" +
         std::to_string(in.inode);
}

// Whether the three fields from `at` give the state the path has now.
bool StateHolds(const std::vector<std::string_view>& f, std::size_t at, const std::string& path) {
  // Reads f[at] to f[at + 2] unchecked: callers test the field count first.
  const auto mtime = Number<int64_t>(f[at]);
  const auto size = Number<int64_t>(f[at + 1]);
  const auto inode = Number<uint64_t>(f[at + 2]);
  if (!mtime || !size || !inode) return false;
  const FontInput now = StateOf(path);
  return now.exists && now.mtimeNs == *mtime && now.size == *size && now.inode == *inode;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  // A relative path is refused, since its meaning would change with the working directory; stat
  // follows links, so a link to a regular file passes.
  return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string FallbackMemoPath(std::string_view family) {
  const std::string memo = FontMemoPath(family);
  const std::size_t slash = memo.rfind('/');
  // For "/c/font-Sans" slash is 2, and slash + 6 skips "font-" to leave "Sans", giving
  // "/c/fallback-Sans".
  if (slash == std::string::npos || memo.compare(slash + 1, 5, "font-") != 0) return {};
  return memo.substr(0, slash + 1) + "fallback-" + memo.substr(slash + 6);
}

std::optional<FallbackMemo> ReadFallbackMemoText(std::string_view text, std::string_view family,
                                                 const std::string& fontFile,
                                                 const FontInput& fontMemo) {
  if (!fontMemo.exists) return std::nullopt;
  FallbackMemo memo;
  // The flags also catch repeats: a second family, memo or font line matches no branch and ends in
  // the final else.
  bool familySeen = false, fontSeen = false, memoSeen = false, ended = false;
  std::vector<std::string_view> f;
  std::size_t start = 0;
  for (bool first = true; start < text.size(); first = false) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) return std::nullopt;  // cut short
    const std::string_view line = text.substr(start, nl - start);
    start = nl + 1;
    if (first) {
      if (line != kHeader) return std::nullopt;
      continue;
    }
    if (ended) return std::nullopt;  // nothing after the end
    SplitFields(line, f);
    if (f[0] == "end" && f.size() == 1) {
      ended = true;
    } else if (f[0] == "family" && f.size() == 2 && !familySeen) {
      if (f[1] != family) return std::nullopt;
      familySeen = true;
    } else if (f[0] == "memo" && f.size() == 4 && !memoSeen) {
      const auto mtime = Number<int64_t>(f[1]);
      const auto size = Number<int64_t>(f[2]);
      const auto inode = Number<uint64_t>(f[3]);
      if (!mtime || !size || !inode || *mtime != fontMemo.mtimeNs || *size != fontMemo.size ||
          *inode != fontMemo.inode)
        return std::nullopt;
      memoSeen = true;
    } else if (f[0] == "font" && f.size() == 5 && !fontSeen) {
      if (f[4] != fontFile || !StateHolds(f, 1, fontFile)) return std::nullopt;
      fontSeen = true;
    } else if (f[0] == "face" && f.size() == 6) {
      FallbackFace face{std::string(f[5]), 0};
      const auto index = Number<int>(f[1]);
      if (!index || *index < 0 || memo.faces.size() >= kFallbackMemoAnswers ||
          !IsRegularFile(face.file) || !StateHolds(f, 2, face.file))
        return std::nullopt;
      face.index = *index;
      memo.faces.push_back(std::move(face));
    } else if (f[0] == "char" && f.size() == 3) {
      const auto c = Number<uint32_t>(f[1], 16);
      const std::optional<int> face = f[2] == "-" ? std::optional<int>(-1) : Number<int>(f[2]);
      // With two faces read so far, 0 and 1 pass and 2 rejects the text. emplace reports a
      // repeated character by returning false.
      if (!c || *c > 0x10FFFF || !face || *face < -1 ||
          *face >= static_cast<int>(memo.faces.size()) ||
          memo.faceOf.size() >= kFallbackMemoAnswers || !memo.faceOf.emplace(*c, *face).second)
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  // Catches a text cut off exactly at a line break, and an empty one, which never enters the loop.
  if (!ended || !familySeen || !fontSeen || !memoSeen) return std::nullopt;
  return memo;
}

std::string FallbackMemoText(std::string_view family, const std::string& fontFile,
                             const FontInput& fontMemo, const FallbackMemo& memo) {
  if (!Writable(family) || !Writable(fontFile) || !fontMemo.exists) return {};
  const FontInput font = StateOf(fontFile);
  if (!font.exists) return {};
  std::string out = std::string(kHeader) + "\nfamily\t" + std::string(family) + "\nmemo\t" +
                    StateFields(fontMemo) + "\nfont\t" + StateFields(font) + "\t" + fontFile + "\n";
  // Only the faces the answers name, numbered afresh.
  std::vector<int> number(memo.faces.size(), -2);
  // Answers gather apart so that every face line precedes them. In number, -2 is a face not met
  // yet and -3 one left out. If the answers name faces 2, 0, 2, face 2 becomes 0, face 0 becomes
  // 1, and the char lines say 0, 1, 0.
  std::string answers;
  int faces = 0;
  std::size_t count = 0;
  char hex[16];
  for (const auto& [c, face] : memo.faceOf) {
    if (count == kFallbackMemoAnswers) break;
    if (face >= static_cast<int>(memo.faces.size()) || face < -1) continue;
    if (face >= 0 && number[static_cast<std::size_t>(face)] == -2) {
      const FallbackFace& f = memo.faces[static_cast<std::size_t>(face)];
      const FontInput state = StateOf(f.file);
      // Writable comes first because it rules out an empty name before file[0] is read. A face the
      // reader would refuse must not be written, or it would cost the whole memo.
      if (!Writable(f.file) || f.file[0] != '/' || !state.exists || f.index < 0) {
        number[static_cast<std::size_t>(face)] = -3;  // left out, and its answers
      } else {
        number[static_cast<std::size_t>(face)] = faces++;
        out +=
            "face\t" + std::to_string(f.index) + "\t" + StateFields(state) + "\t" + f.file + "\n";
      }
    }
    if (face >= 0 && number[static_cast<std::size_t>(face)] < 0) continue;
    // to_chars adds no terminating null, so the string is built from the range up to end.
    const auto [end, error] = std::to_chars(hex, hex + sizeof hex, static_cast<uint32_t>(c), 16);
    answers +=
        "char\t" + std::string(hex, end) + "\t" +
        (face < 0 ? std::string("-") : std::to_string(number[static_cast<std::size_t>(face)])) +
        "\n";
    ++count;
  }
  return out + answers + "end\n";
}

}  // namespace csu::ui
