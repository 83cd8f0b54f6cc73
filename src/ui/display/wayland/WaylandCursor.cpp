/*
 * Finds a cursor by name in the user's themes and decodes one image of it. LoadThemeCursor walks
 * the folders from CursorThemeFolders, then the themes named in index.theme, and hands each file
 * it can open to ReadCursorFile. That reader takes nothing in the file on trust: offsets, counts
 * and sizes are checked against the file's length and fixed limits before memory is allocated or
 * pixels are read. Failures come back as nullopt, and the search then moves on to the next
 * candidate.
 */
#include "ui/display/wayland/WaylandCursor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "ui/graphics/FontLookup.h"

namespace csu::ui::wayland {
namespace {

constexpr uint32_t kMagic = 0x72756358;  // "Xcur"
constexpr uint32_t kImageType = 0xfffd0002;
constexpr uint32_t kFileHeaderBytes = 16;
constexpr uint32_t kImageHeaderBytes = 36;
// Far beyond any real theme's; what exceeds them is a damaged file.
constexpr uint32_t kMostEntries = 4096;
// Bounds width and height, so an image has at most 65536 pixels, or 256 KiB.
constexpr uint32_t kLargest = 256;
constexpr off_t kMostFileBytes = 16 << 20;
constexpr int kMostInherited = 16;

// The file's numbers are 32 bits, least significant byte first.
uint32_t Number(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// pread may return fewer bytes than asked for, so this loops until all have arrived; an error or
// the end of the file fails the whole read. The descriptor's own position is not moved.
bool ReadAt(int fd, off_t at, void* into, std::size_t bytes) {
  auto* p = static_cast<unsigned char*>(into);
  while (bytes > 0) {
    const ssize_t n = pread(fd, p, bytes, at);
    if (n <= 0) return false;
    p += n;
    at += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

// A theme's or a cursor's name is one path element.
bool IsName(const std::string& name) {
  // Names are joined into paths, so a slash or ".." would lead out of the theme folder.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The themes an index.theme names after "Inherits=".
std::vector<std::string> Inherited(const std::string& indexPath) {
  std::vector<std::string> themes;
  const std::string text = ReadSmallFile(indexPath).value_or(std::string());
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("Inherits", 0) != 0) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string name;
    for (std::size_t i = equals + 1; i <= line.size(); ++i) {
      // A comma is supplied past the end of the line so that the last name is stored as well.
      // "Inherits=a, b" gives a, then an empty name between comma and space that IsName drops,
      // then b.
      const char c = i < line.size() ? line[i] : ',';
      if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r') {
        if (IsName(name)) themes.push_back(name);
        name.clear();
      } else {
        name += c;
      }
    }
    // The first Inherits line with an equals sign settles the list, even when it names nothing.
    break;
  }
  return themes;
}

}  // namespace

std::optional<CursorImage> ReadCursorFile(int fd, int size) {
  struct stat st {};
  // A pipe or device has no dependable length, and the checks below all rest on st_size.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMostFileBytes)
    return std::nullopt;
  const off_t fileBytes = st.st_size;
  unsigned char header[kFileHeaderBytes];
  if (fileBytes < off_t{kFileHeaderBytes} || !ReadAt(fd, 0, header, sizeof header) ||
      Number(header) != kMagic)
    return std::nullopt;
  const uint32_t headerBytes = Number(header + 4);
  const uint32_t entries = Number(header + 12);
  // A table entry is three numbers, 12 bytes: type, nominal size and position. With a 16-byte
  // header and 3 entries the file needs at least 52 bytes. The sum is made in off_t, where 32-bit
  // values from the file cannot wrap.
  if (headerBytes < kFileHeaderBytes || entries == 0 || entries > kMostEntries ||
      off_t{headerBytes} + off_t{entries} * 12 > fileBytes)
    return std::nullopt;
  std::vector<unsigned char> toc(entries * 12);
  if (!ReadAt(fd, headerBytes, toc.data(), toc.size())) return std::nullopt;
  // The nominal size nearest the one wanted, and its first image.
  const unsigned char* chosen = nullptr;
  uint32_t chosenSize = 0;
  for (uint32_t i = 0; i < entries; ++i) {
    const unsigned char* entry = toc.data() + i * 12;
    if (Number(entry) != kImageType) continue;
    const uint32_t nominal = Number(entry + 4);
    const auto distance = [&](uint32_t s) {
      return std::abs(static_cast<long long>(s) - static_cast<long long>(size));
    };
    // Strictly nearer, so the earlier entry wins a tie: for a wanted 28, a 24 listed before a 32
    // is kept, and of several images at 24 the first.
    if (chosen == nullptr || distance(nominal) < distance(chosenSize)) {
      chosen = entry;
      chosenSize = nominal;
    }
  }
  if (chosen == nullptr) return std::nullopt;
  const off_t at = Number(chosen + 8);
  unsigned char image[kImageHeaderBytes];
  // The image's header repeats the type and nominal size from the table; a mismatch means that the
  // position leads somewhere else.
  if (at + off_t{kImageHeaderBytes} > fileBytes || !ReadAt(fd, at, image, sizeof image) ||
      Number(image) != kImageHeaderBytes || Number(image + 4) != kImageType ||
      Number(image + 8) != chosenSize)
    return std::nullopt;
  CursorImage c;
  const uint32_t width = Number(image + 16), height = Number(image + 20);
  const uint32_t hotX = Number(image + 24), hotY = Number(image + 28);
  // The hot spot has to lie inside the image; this also bounds count before the buffers below are
  // sized by it.
  if (width == 0 || height == 0 || width > kLargest || height > kLargest || hotX >= width ||
      hotY >= height)
    return std::nullopt;
  const std::size_t count = std::size_t{width} * height;
  if (at + off_t{kImageHeaderBytes} + static_cast<off_t>(count * 4) > fileBytes)
    return std::nullopt;
  std::vector<unsigned char> bytes(count * 4);
  if (!ReadAt(fd, at + kImageHeaderBytes, bytes.data(), bytes.size())) return std::nullopt;
  c.width = static_cast<int>(width);
  c.height = static_cast<int>(height);
  c.hotX = static_cast<int>(hotX);
  c.hotY = static_cast<int>(hotY);
  c.pixels.resize(count);
  // Number puts the bytes together itself, so the pixels come out right whatever the machine's
  // byte order.
  for (std::size_t i = 0; i < count; ++i) c.pixels[i] = Number(bytes.data() + i * 4);
  return c;
}

std::vector<std::string> CursorThemeFolders() {
  const char* home = std::getenv("HOME");
  const std::string h = home != nullptr ? home : "";
  const char* path = std::getenv("XCURSOR_PATH");
  const std::string list =
      path != nullptr
          ? path
          : "~/.local/share/icons:~/.icons:/usr/share/icons:/usr/share/pixmaps:~/.cursors:"
            "/usr/share/cursors/xorg-x11:/usr/X11R6/lib/X11/icons";
  std::vector<std::string> folders;
  // An empty element, such as the one between two colons, is skipped, and so is a "~/" folder when
  // HOME is unset or empty.
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    if (folder.rfind("~/", 0) == 0) folder = h.empty() ? "" : h + folder.substr(1);
    if (!folder.empty()) folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

std::optional<CursorImage> LoadThemeCursor(const std::string& theme,
                                           std::initializer_list<const char*> names, int size) {
  const std::vector<std::string> folders = CursorThemeFolders();
  // A theme, then the ones it inherits, each looked at once.
  std::vector<std::string> seen;
  // A std::function because the lambda calls itself for inherited themes, which a plain auto
  // lambda cannot do by name.
  std::function<std::optional<CursorImage>(const std::string&, const std::string&)> find =
      [&](const std::string& name, const std::string& t) -> std::optional<CursorImage> {
    // Themes may inherit each other in a circle; seen ends that, and its limit also bounds how
    // deep the recursion goes.
    if (!IsName(t) || seen.size() >= kMostInherited ||
        std::find(seen.begin(), seen.end(), t) != seen.end())
      return std::nullopt;
    seen.push_back(t);
    for (const std::string& folder : folders) {
      const std::string file = folder + "/" + t + "/cursors/" + name;
      // O_NONBLOCK keeps the open from waiting for a writer if the path is a pipe; ReadCursorFile
      // then turns it down as not a regular file.
      const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) continue;
      std::optional<CursorImage> image = ReadCursorFile(fd, size);
      close(fd);
      // A file that cannot be decoded counts as missing, and the next folder is tried.
      if (image) return image;
    }
    // The inherited themes of the first folder that describes the theme.
    for (const std::string& folder : folders) {
      const std::string index = folder + "/" + t + "/index.theme";
      if (access(index.c_str(), R_OK) != 0) continue;
      for (const std::string& parent : Inherited(index)) {
        if (auto image = find(name, parent)) return image;
      }
      break;
    }
    return std::nullopt;
  };
  for (const char* name : names) {
    // Each name searches the themes afresh; otherwise the themes visited for the first name would
    // be closed to the second. Names take precedence over themes: the first name is looked for in
    // all inherited themes before the second is tried at all.
    seen.clear();
    if (auto image = find(name, theme.empty() ? "default" : theme)) return image;
  }
  return std::nullopt;
}

}  // namespace csu::ui::wayland
