/*
 * Turns typed or pasted text and names from disk into paths and text to show. Typed text goes
 * through Resolve, which joins it to a base folder and normalises the result; ExpandUserHome and
 * PathFromFileUri handle forms that Resolve does not know and return their paths unnormalised. The
 * work is on the text alone, except in HomeFolder and UserHome, which ask the environment or the
 * user database.
 */
#include "ui/filedialog/FilePath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "ui/graphics/Utf8.h"

namespace csu::ui::paths {

std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

// Keeps a stack of components: "/a/./b//../c" pushes a and b, drops b at ".." and pushes c, giving
// "/a/c". Symbolic links are not followed, so ".." after a link removes the link's name. The parts
// are views into the argument, which must stay alive until out is built.
std::string Normalize(std::string_view absolutePath) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= absolutePath.size()) {
    std::size_t slash = absolutePath.find('/', pos);
    if (slash == std::string_view::npos) slash = absolutePath.size();
    const std::string_view part = absolutePath.substr(pos, slash - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = slash + 1;
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out.append(part);
  }
  return out.empty() ? "/" : out;
}

std::string Parent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Expects a normalised path: "/a/b" gives "/", "/a" and "/a/b", but a trailing slash would list
// the last folder twice, as "/a" and "/a/".
std::vector<std::string> Ancestors(std::string_view path) {
  std::vector<std::string> chain{"/"};
  for (std::size_t pos = 1; pos < path.size(); ++pos) {
    if (path[pos] == '/') chain.emplace_back(path.substr(0, pos));
  }
  if (path.size() > 1) chain.emplace_back(path);
  return chain;
}

bool HasExtension(std::string_view path) {
  const std::string_view name = BaseName(path);
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0;
}

// "~bob" is taken here as a plain name inside folder, so a caller that wants Bob's home has to try
// ExpandUserHome first. Empty text gives folder itself.
std::string Resolve(std::string_view typed, std::string_view folder, std::string_view home) {
  if (typed.starts_with('/')) return Normalize(typed);
  if (typed == "~") return Normalize(home);
  if (typed.starts_with("~/")) return Normalize(Join(home, typed.substr(2)));
  return Normalize(Join(folder, typed));
}

bool IsTooLong(std::string_view path) {
  if (path.size() > kMaxPathBytes) return true;
  std::size_t run = 0;
  for (char c : path) {
    // Counts the bytes since the last slash: a component of 255 passes, one of 256 does not.
    run = c == '/' ? 0 : run + 1;
    if (run > kMaxNameBytes) return true;
  }
  return false;
}

std::string HomeFolder() {
  // A relative HOME is passed over, since callers build absolute paths on the result.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
    return user->pw_dir;
  return "/";
}

std::optional<std::string> UserHome(std::string_view user) {
  if (user.empty()) return std::nullopt;
  const std::string name(user);
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir || found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  // The entry's strings lie in buffer, so the path is copied before buffer goes.
  return std::string(found->pw_dir);
}

std::optional<std::string> ExpandUserHome(
    std::string_view typed,
    const std::function<std::optional<std::string>(std::string_view)>& homeOf) {
  if (typed.size() < 2 || typed[0] != '~' || typed[1] == '/') return std::nullopt;
  const std::size_t slash = typed.find('/');
  // For "~bob/x" the slash is at 4, so the user is the 3 bytes from 1 and the rest starts at 5.
  const std::string_view user =
      typed.substr(1, slash == std::string_view::npos ? typed.npos : slash - 1);
  std::optional<std::string> home = homeOf(user);
  if (!home) return std::nullopt;
  if (slash == std::string_view::npos) return home;
  return Join(*home, typed.substr(slash + 1));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> DecodePercentEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // An escape needs two more characters: "%4" fails, while "%41" gives 4 * 16 + 1 = 65, "A".
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::optional<std::string> PathFromFileUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = uri[i] >= 'A' && uri[i] <= 'Z' ? static_cast<char>(uri[i] - 'A' + 'a') : uri[i];
    if (c != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = uri.substr(kScheme.size());
  // The host: none or this computer's.
  if (rest.starts_with("localhost/")) rest.remove_prefix(9);
  // Dropping the nine letters of "localhost" has kept the slash, so "localhost/x" is now "/x";
  // another host still stands in front and is refused.
  if (!rest.starts_with('/')) return std::nullopt;
  // A query or fragment is no part of a file's name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  // Decoding comes after the cut, so an escaped "%3F" stays in the name as a question mark.
  return DecodePercentEscapes(rest);
}

std::string_view WithoutLineBreak(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  return end == std::string_view::npos ? text : text.substr(0, end);
}

bool IsValidUtf8(std::string_view bytes) {
  for (char c : bytes) {
    // DisplayName changes only invalid bytes, so text that comes back the same was valid; pure
    // ASCII skips that work.
    if (static_cast<unsigned char>(c) >= 0x80) return DisplayName(bytes) == bytes;
  }
  return true;
}

std::string DisplayName(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  Utf8Decoder decoder(bytes);
  std::size_t start = 0;
  char32_t c;
  while (decoder.Next(c)) {
    const std::size_t end = decoder.Offset();
    // A U+FFFD really present in the name is told from a decoding error by its own three bytes.
    if (c == 0xFFFD && bytes.substr(start, end - start) != "\xEF\xBF\xBD") {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(start, end - start));
    }
    start = end;
  }
  return out;
}

}  // namespace csu::ui::paths
