/*
 * Builds the list of places from two configuration files, the mount table and the device label
 * links. CurrentPlaceSources says where to look; FindPlaces reads each text with
 * ReadSmallTextFile, passes it to the matching parser and keeps the folders that exist and are not
 * listed yet. The parsers work on text alone and skip lines they cannot use, so a missing or
 * damaged file gives fewer places rather than an error.
 */
#include "ui/filedialog/Places.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "ui/filedialog/FilePath.h"
#include "ui/system/FileSystem.h"

namespace csu::ui {

namespace {

constexpr std::size_t kMaxConfigBytes = 256 * 1024;
constexpr std::size_t kMaxMountTableBytes = 4 * 1024 * 1024;

// Null unless a ScopedPlaceSources lives; it then points into that object. It has no lock.
const PlaceSources* testSources = nullptr;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line break still counts: "a\nb" and "a\nb\n" both give two lines. The
    // views are valid only as long as the text is.
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool IsFolder(const FileSystem& files, const std::string& path) {
  int error = 0;
  const auto status = files.Status(path, error);
  return status && status->kind == EntryKind::Folder;
}

std::string LoginName() {
  // The user database goes before USER, which serves only when there is no usable entry. The name
  // is copied into the returned string because getpwuid may reuse its storage.
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_name && user->pw_name[0])
    return user->pw_name;
  const char* name = std::getenv("USER");
  return name ? name : "";
}

// The device a path names, with every link followed; empty when none.
std::string Resolved(const std::string& path) {
  std::error_code error;
  const std::filesystem::path p = std::filesystem::canonical(path, error);
  return error ? std::string() : p.string();
}

// Device to label, from the links of the label folder.
std::map<std::string, std::string> Labels(const std::string& folder) {
  std::map<std::string, std::string> labels;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  // The error_code forms end the loop on a failure instead of throwing, and the count bounds the
  // work in a huge folder. If two links lead to one device, emplace keeps the label met first.
  for (int count = 0; !error && it != end && count < 1024; it.increment(error), ++count) {
    const std::string device = Resolved(it->path().string());
    if (!device.empty())
      labels.emplace(device, paths::DisplayName(DecodeHexEscapes(it->path().filename().string())));
  }
  return labels;
}

}  // namespace

PlaceSources PlaceSources::FromEnvironment() {
  PlaceSources s;
  s.home = paths::Normalize(paths::HomeFolder());
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is ignored.
  s.configHome = config && config[0] == '/' ? paths::Normalize(config) : s.home + "/.config";
  s.user = LoginName();
  return s;
}

std::vector<std::string> PlaceSources::MediaFolders() const {
  // A login name with a slash would name some other folder: none then.
  if (user.empty() || user.find('/') != std::string::npos || user == "." || user == "..") return {};
  std::vector<std::string> folders;
  // For the user "user" the default roots give "/media/user" and "/run/media/user".
  for (const std::string& root : mediaRoots) folders.push_back(root + "/" + user);
  return folders;
}

std::optional<std::string> ReadSmallTextFile(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The file type is then checked on the open
  // descriptor, so it is that of the file actually read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Tables in /proc give their size as 0: read to the end.
    std::string bytes;
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        // Set only at the end of the file: a read error or too much text gives nothing rather than
        // a part. An empty file gives an empty string.
        text = std::move(bytes);
        break;
      }
      // Checked before appending, so a file of exactly maxBytes still passes.
      if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return text;
}

std::map<std::string, std::string> ParseUserDirs(std::string_view text, std::string_view home) {
  std::map<std::string, std::string> dirs;
  for (std::string_view line : Lines(text)) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    constexpr std::string_view kPrefix = "XDG_", kSuffix = "_DIR";
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    // The length check matters for "XDG_DIR", where prefix and suffix share an underscore: its 7
    // characters minus 8 would wrap round in the substr below. It also refuses an empty key.
    if (!key.starts_with(kPrefix) || !key.ends_with(kSuffix) ||
        key.size() <= kPrefix.size() + kSuffix.size())
      continue;
    std::string_view value = line.substr(equals + 1);
    if (value.size() < 2 || value.front() != '"') continue;
    const std::size_t close = value.rfind('"');
    // The only quote is the opening one, so the value has no end.
    if (close == 0) continue;
    value = value.substr(1, close - 1);
    std::string path;
    // The slash is part of the test so that "$HOMEWORK/x" is not taken for a path at home.
    // Removing the 5 characters of "$HOME" leaves "/Pictures" or nothing to append to the home
    // folder.
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      path = std::string(home);
      value.remove_prefix(5);
    } else if (!value.starts_with('/')) {
      continue;  // neither absolute nor at home: not believed
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      // A backslash makes the next character literal, so \" gives a quote; one at the very end
      // stays as it is.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      path += value[i];
    }
    path = paths::Normalize(path);
    if (path == paths::Normalize(home)) continue;  // set to home: turned off
    // "XDG_PICTURES_DIR" has 16 characters, and 16 - 4 - 4 leaves the 8 of "PICTURES". A later
    // line for the same key wins.
    dirs[std::string(key.substr(kPrefix.size(), key.size() - kPrefix.size() - kSuffix.size()))] =
        path;
  }
  return dirs;
}

std::vector<Place> ParseBookmarks(std::string_view text) {
  std::vector<Place> places;
  for (std::string_view line : Lines(text)) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t space = line.find(' ');
    // A file URI writes its spaces as %20, so the first real space starts the label. Without one,
    // space is npos and the whole line is the URI.
    const std::string_view uri = line.substr(0, space);
    const std::optional<std::string> decoded = paths::PathFromFileUri(uri);
    if (!decoded || decoded->empty() || paths::IsTooLong(*decoded)) continue;
    const std::string path = paths::Normalize(*decoded);
    std::string label =
        space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1));
    if (label.empty()) label = std::string(paths::BaseName(path));
    // Reached when the path has no base name to show.
    if (label.empty()) label = path;
    places.push_back({PlaceKind::Bookmark, paths::DisplayName(label), path});
  }
  return places;
}

std::string DecodeOctalEscapes(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const auto digit = [&](std::size_t k) { return field[k] >= '0' && field[k] <= '7'; };
      if (digit(i + 1) && digit(i + 2) && digit(i + 3)) {
        const int value =
            (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. "\000" and values above 255, such as
        // "\777" (511), stay as written, since they would give a zero byte or not fit in one.
        if (value > 0 && value < 256) {
          out += static_cast<char>(value);
          i += 3;
          continue;
        }
      }
    }
    out += field[i];
  }
  return out;
}

std::string DecodeHexEscapes(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
      const int high = paths::HexDigit(name[i + 2]), low = paths::HexDigit(name[i + 3]);
      // "\x20" gives 2 * 16 + 0 = 32, a space; "\x00" stays as written, to keep zero bytes out of
      // the label.
      if (high >= 0 && low >= 0 && (high | low) != 0) {
        out += static_cast<char>(high * 16 + low);
        i += 3;
        continue;
      }
    }
    out += name[i];
  }
  return out;
}

std::vector<MountEntry> ParseMountTable(std::string_view text) {
  std::vector<MountEntry> mounts;
  for (std::string_view line : Lines(text)) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The test includes the line's length so that a line ending in a space still gets its last,
    // empty field.
    while (start <= line.size()) {
      std::size_t space = line.find(' ', start);
      if (space == std::string_view::npos) space = line.size();
      fields.push_back(line.substr(start, space - start));
      start = space + 1;
    }
    // id, parent, device, root, mount point, options, optional fields, "-",
    // type, source, options.
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // The number of optional fields varies, so the source is counted from the dash. In "36 35 98:0
    // / /media/user/CARD rw shared:1 - vfat /dev/sdb1 rw" the dash is field 7 and the source field
    // 9.
    if (fields.size() < 7 || dash + 2 >= fields.size() || fields[4].empty() || fields[4][0] != '/')
      continue;
    // Decoded only after the split, or a space in a folder name would have cut the field in two.
    mounts.push_back({DecodeOctalEscapes(fields[4]), DecodeOctalEscapes(fields[dash + 2])});
  }
  return mounts;
}

std::vector<Place> FindPlaces(const PlaceSources& sources, const FileSystem& files) {
  std::vector<Place> places;
  // The first place with a path wins, so the order of the calls decides its kind and name: a
  // bookmark to the Pictures folder is dropped once Pictures is listed.
  auto add = [&](Place place) {
    for (const Place& p : places) {
      if (p.path == place.path) return;
    }
    if (IsFolder(files, place.path)) places.push_back(std::move(place));
  };
  add({PlaceKind::Home, "Home", sources.home});

  const std::map<std::string, std::string> dirs = ParseUserDirs(
      ReadSmallTextFile(sources.UserDirsFile(), kMaxConfigBytes).value_or(""), sources.home);
  auto dir = [&](const char* key, const std::string& fallback) {
    const auto it = dirs.find(key);
    return it != dirs.end() ? it->second : fallback;
  };
  // Without a setting the desktop is ~/Desktop; the others are off.
  add({PlaceKind::Desktop, "Desktop", dir("DESKTOP", sources.home + "/Desktop")});
  // An empty answer means the setting is absent or turned off.
  if (const std::string pictures = dir("PICTURES", ""); !pictures.empty())
    add({PlaceKind::Pictures, "Pictures", pictures});
  if (const std::string documents = dir("DOCUMENTS", ""); !documents.empty())
    add({PlaceKind::Documents, "Documents", documents});

  for (Place& bookmark :
       ParseBookmarks(ReadSmallTextFile(sources.BookmarksFile(), kMaxConfigBytes).value_or("")))
    add(std::move(bookmark));

  const std::vector<std::string> media = sources.MediaFolders();
  // Without a usable login name there are no media folders, so the mount table is not read at all.
  if (media.empty()) return places;
  // Filled at the first removable volume, so the label folder is not read when there is none.
  std::optional<std::map<std::string, std::string>> labels;
  for (const MountEntry& mount :
       ParseMountTable(ReadSmallTextFile(sources.mountTable, kMaxMountTableBytes).value_or(""))) {
    const std::string point = paths::Normalize(mount.mountPoint);
    const std::string parent = paths::Parent(point);
    bool removable = false;
    // Only direct children count: "/media/user/CARD" is a volume, "/media/user/CARD/sub" is not.
    for (const std::string& folder : media) removable = removable || parent == folder;
    if (!removable) continue;
    // Named by the label of its device, else by its folder (which the
    // mounting service names after the label too).
    if (!labels) labels = Labels(sources.labels);
    std::string name;
    // Both this source and the label links are resolved to the real device path, which lets them
    // match as plain strings. A source without a leading slash, such as "tmpfs", has no device to
    // look up.
    if (const std::string device = mount.source.starts_with('/') ? Resolved(mount.source) : "";
        !device.empty()) {
      if (const auto it = labels->find(device); it != labels->end()) name = it->second;
    }
    if (name.empty()) name = paths::DisplayName(paths::BaseName(point));
    add({PlaceKind::Volume, name, point});
  }
  return places;
}

// The earlier pointer is kept so that scopes can nest; they must end in the reverse order of their
// creation.
ScopedPlaceSources::ScopedPlaceSources(PlaceSources sources)
    : sources_(std::move(sources)), previous_(testSources) {
  testSources = &sources_;
}

ScopedPlaceSources::~ScopedPlaceSources() {
  testSources = previous_;
}

PlaceSources CurrentPlaceSources() {
  // Returns a copy, which stays valid after a test's scope has ended.
  return testSources ? *testSources : PlaceSources::FromEnvironment();
}

}  // namespace csu::ui
