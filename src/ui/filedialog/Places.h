#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace csu::ui {

class FileSystem;

enum class PlaceKind { Home, Desktop, Pictures, Documents, Bookmark, Volume };

// A folder the user goes to often, offered beside the list and in "Look in".
struct Place {
  PlaceKind kind = PlaceKind::Home;
  std::string name;  // what the user sees (UTF-8)
  std::string path;
  friend bool operator==(const Place&, const Place&) = default;
};

// Where the places come from.
struct PlaceSources {
  std::string home;        // the user's home folder
  std::string configHome;  // $XDG_CONFIG_HOME, else ~/.config
  std::string user;        // the login name: removable media are mounted in its folder
  std::string mountTable = "/proc/self/mountinfo";
  std::string labels = "/dev/disk/by-label";  // links named by label to the devices
  // Removable media are mounted in <root>/<user>/.
  std::vector<std::string> mediaRoots = {"/media", "/run/media"};

  static PlaceSources FromEnvironment();
  // The files whose changes change the places (the mount table aside).
  std::string UserDirsFile() const { return configHome + "/user-dirs.dirs"; }
  std::string BookmarksFile() const { return configHome + "/gtk-3.0/bookmarks"; }
  // The folders removable media are mounted in.
  std::vector<std::string> MediaFolders() const;
};

// The places in order: Home, Desktop, Pictures and Documents (those the
// user's folder settings name and that exist), the user's bookmarks, and the
// removable volumes (memory cards, cameras) mounted in the media folders,
// named by their labels. Only folders that exist are given (asked through
// `files`); a place's path comes only once.
std::vector<Place> FindPlaces(const PlaceSources& sources, const FileSystem& files);

// The pieces, for tests.
// XDG_DESKTOP_DIR="$HOME/Desktop" and the like: key (DESKTOP) to path. A
// path must be absolute or start at $HOME; a folder set to home itself is off.
std::map<std::string, std::string> ParseUserDirs(std::string_view text, std::string_view home);
// Lines "file:///path Label": local folders with their labels (or the folder's
// name). Other schemes, relative paths and junk are left out; an invalid
// UTF-8 label is shown with replacement characters.
std::vector<Place> ParseBookmarks(std::string_view text);
// The mount points and sources of a mount table (mountinfo format), their
// octal escapes ("\040" for a space) decoded.
struct MountEntry {
  std::string mountPoint;
  std::string source;
};
std::vector<MountEntry> ParseMountTable(std::string_view text);
std::string DecodeOctalEscapes(std::string_view field);
// A label link's name as udev writes it ("\x20" for a space).
std::string DecodeHexEscapes(std::string_view name);

// Text of a small file (a configuration file, a table in /proc); empty when it
// is missing, not a regular file or longer than maxBytes. Never blocks.
std::optional<std::string> ReadSmallTextFile(const std::string& path, std::size_t maxBytes);

// For tests: where the file dialog takes its places from while it lives.
class ScopedPlaceSources {
 public:
  explicit ScopedPlaceSources(PlaceSources sources);
  ~ScopedPlaceSources();
  ScopedPlaceSources(const ScopedPlaceSources&) = delete;
  ScopedPlaceSources& operator=(const ScopedPlaceSources&) = delete;

 private:
  PlaceSources sources_;
  const PlaceSources* previous_;
};
// The sources in force: a test's, else the environment's.
PlaceSources CurrentPlaceSources();

}  // namespace csu::ui
