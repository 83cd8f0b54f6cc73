/*
 * Turns typed text into absolute paths and takes paths apart, working on the text alone;
 * HomeFolder is the exception and asks the system. Resolve joins the text to a base folder and
 * normalises the result, and the functions that cut at slashes rely on that form, as they do not
 * handle ".." or a trailing slash themselves. Names stay raw bytes throughout, and DisplayName
 * makes a separate text for showing.
 */
#include "ui/filedialog/FilePath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "ui/graphics/Utf8.h"

namespace csu::ui::paths {

// An empty folder counts as the root. A name with a leading slash gives a double slash, which
// Normalize folds.
std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

// Works as a stack of components: "/a/./b/../c/" pushes a and b, pops b, pushes c and gives
// "/a/c". Links are not followed, so ".." after a link leads to the folder holding the link.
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
    // After the last component this passes size(), which ends the loop.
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

std::vector<std::string> Ancestors(std::string_view path) {
  std::vector<std::string> chain{"/"};
  // Starting at 1 skips the root's slash, already in the chain: "/a/b" gives "/", "/a", "/a/b".
  for (std::size_t pos = 1; pos < path.size(); ++pos) {
    if (path[pos] == '/') chain.emplace_back(path.substr(0, pos));
  }
  if (path.size() > 1) chain.emplace_back(path);
  return chain;
}

bool HasExtension(std::string_view path) {
  const std::string_view name = BaseName(path);
  const std::size_t dot = name.rfind('.');
  // A leading dot does not count, so ".profile" has no extension, while "a." has one.
  return dot != std::string_view::npos && dot > 0;
}

// "~name" is not expanded but taken as a name in folder. Empty text gives folder itself.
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
    // The run counts bytes since the last slash: a component of 255 passes, one of 256 does not.
    run = c == '/' ? 0 : run + 1;
    if (run > kMaxNameBytes) return true;
  }
  return false;
}

std::string HomeFolder() {
  // An empty or relative HOME is passed over, since callers need an absolute path.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
    return user->pw_dir;
  return "/";
}

// Pure ASCII returns without decoding; other text is valid if DisplayName had nothing to replace.
bool IsValidUtf8(std::string_view bytes) {
  for (char c : bytes) {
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
    // U+FFFD may also be properly encoded in the name, so the source bytes are compared as well.
    // Valid text is copied byte for byte, which IsValidUtf8 depends on.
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
