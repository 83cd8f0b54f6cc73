#pragma once

#include <string>
#include <string_view>
#include <vector>

// Lexical work on POSIX paths, as the file dialog needs it. Paths are used as
// they stand: nothing here goes through a shell or changes the current folder.
namespace csu::ui::paths {

// The longest name of one path component and of a whole path, in bytes.
inline constexpr std::size_t kMaxNameBytes = 255;
inline constexpr std::size_t kMaxPathBytes = 4095;

std::string Join(std::string_view folder, std::string_view name);
// An absolute path without "." components, repeated or trailing slashes, and
// with each ".." taking away the component before it ("/.." is "/").
std::string Normalize(std::string_view absolutePath);
// The folder a path is in ("/a/b" gives "/a", "/a" and "/" give "/").
std::string Parent(std::string_view path);
// The last component ("/a/b" gives "b", "/" gives "").
std::string_view BaseName(std::string_view path);
// The folders from "/" down to the path itself.
std::vector<std::string> Ancestors(std::string_view path);
// Whether the last component has an extension: a dot after its first character.
bool HasExtension(std::string_view path);
// What the user typed, as an absolute normalised path: "/..." stays, "~" and
// "~/..." start at home, anything else is relative to folder.
std::string Resolve(std::string_view typed, std::string_view folder, std::string_view home);
// Whether a component or the whole path is longer than the system takes.
bool IsTooLong(std::string_view path);
// The user's home folder: $HOME, else the user database, else "/".
std::string HomeFolder();

// The text to show for a name from disk, which may be any bytes: invalid
// UTF-8 is shown as U+FFFD.
bool IsValidUtf8(std::string_view bytes);
std::string DisplayName(std::string_view bytes);

}  // namespace csu::ui::paths
