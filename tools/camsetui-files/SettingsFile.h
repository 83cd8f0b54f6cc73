#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filekinds/SettingsFileKinds.h"
#include "files/SettingsFileIo.h"

namespace csu::ui {
class FileSystem;
}

// One settings file as the dialogs read it, through the families' own
// readers and writers (the kinds' table, filekinds/SettingsFileKinds.h).
namespace csu::files {

// The extension a kind is written with, without the dot.
const char* ExtensionOf(FileKind kind);
// The kind for messages: "a developing-parameter file" and so on.
const char* DescriptionOf(FileKind kind);
// True when the name's extension (any case) is the kind's; a ".pfd" name
// fits either personal-function kind.
bool NameFitsKind(const std::string& path, FileKind kind);
// True for "cps", "pfd", "tcd" and "wbd" (any case).
bool IsKindName(std::string_view name);
// True when the name ends in one of those extensions.
bool HasSettingsExtension(const std::string& path);

struct ReadResult {
  std::optional<SettingsFile> file;
  std::string error;  // why the file was refused: "is 99 bytes; ..."
};
// Why a file whose size cannot be taken is not read: "does not exist", "is
// not a regular file", or "cannot be read: " with the system's reason
// ("permission denied", ...).
std::string WhyNoFile(ui::FileSystem& files, const std::string& path);
// "cannot be read", with the system's reason where the read gave one.
std::string Unreadable(const FileBytes& failed);

// The kind comes from `kind` ("tcd" and so on) when given, else from the
// name's extension.
ReadResult ReadSettingsFile(ui::FileSystem& files, const std::string& path,
                            std::string_view kind = {});

// The bytes the family's writer makes of the file; for kind-4 data whose
// layout cannot be written, nothing.
std::optional<std::vector<uint8_t>> EncodeSettingsFile(const SettingsFile& file);

// Why the file is not written: what its reader would refuse in it, in the
// reader's words ("would be 17825800 bytes, more than ..."); empty when it
// may be written.
std::string WriteRefusal(const SettingsFile& file);

// Writes through the family's writer (a temporary file and a rename). Empty
// on success, else why not.
std::string WriteSettingsFile(ui::FileSystem& files, const std::string& path,
                              const SettingsFile& file);

}  // namespace csu::files
