#pragma once

#include <functional>
#include <optional>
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
// Another user's home folder from the user database; empty when unknown.
std::optional<std::string> UserHome(std::string_view user);
// "~user" and "~user/rest" with that user's home folder; empty when the text
// names no user ("~" and "~/" are Resolve's) or the user is unknown.
std::optional<std::string> ExpandUserHome(
    std::string_view typed,
    const std::function<std::optional<std::string>(std::string_view)>& homeOf = UserHome);
// A local file URI ("file:///a%20b.cps", "file://localhost/x") as the path it
// names, its percent-escapes decoded; empty when the text is no such URI (another
// host, a relative path, a bad or NUL escape).
std::optional<std::string> PathFromFileUri(std::string_view uri);
// The value of a hexadecimal digit, -1 for another character.
int HexDigit(char c);
// Decodes "%XX" escapes; empty for a malformed escape or one that gives NUL.
std::optional<std::string> DecodePercentEscapes(std::string_view text);
// What a pasted line leaves after its line break: "path\n" gives "path".
std::string_view WithoutLineBreak(std::string_view text);

// The text to show for a name from disk, which may be any bytes: invalid
// UTF-8 is shown as U+FFFD.
bool IsValidUtf8(std::string_view bytes);
std::string DisplayName(std::string_view bytes);

}  // namespace csu::ui::paths
