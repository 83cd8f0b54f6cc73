/*
 * Reads and writes settings files by the table of kinds, whose entries supply the extension, size
 * limits, decoder and encoder. ReadSettingsFile selects candidate kinds by extension; a single one
 * goes straight to ReadKind, while several that share an extension are first told apart by
 * ReadBySignature. Writing encodes the file and checks it against the kind's size limit before
 * anything on disk is replaced. Failures come back as phrases without a subject, such as "is 1
 * byte, shorter than ...", to be put after a file's name.
 */
#include "SettingsFile.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "camera/ByteOrder.h"
#include "files/SettingsFileIo.h"
#include "ui/system/FileReplace.h"
#include "ui/system/FileSystem.h"

namespace csu::files {
namespace {

// The extension of the path's last component, without the dot; empty for
// none.
std::string_view ExtensionOfPath(const std::string& path) {
  // The result is a view into `path` and must not outlive that string.
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return std::string_view(path).substr(dot + 1);
}

// ".cps, .pfd, .tcd and .wbd"
std::string ExtensionList() {
  std::vector<std::string_view> extensions;
  for (const SettingsFileKind& k : SettingsFileKinds()) extensions.push_back(k.extension);
  // Several kinds can share an extension, and unique removes only neighbouring repeats, so the
  // sort has to come first.
  std::ranges::sort(extensions);
  extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
  std::string list;
  for (size_t i = 0; i < extensions.size(); ++i) {
    if (i > 0) list += i + 1 == extensions.size() ? " and " : ", ";
    list += "." + std::string(extensions[i]);
  }
  return list;
}

std::string Bytes(uint64_t n) {
  return n == 1 ? "1 byte" : std::to_string(n) + " bytes";
}

ReadResult Refuse(std::string why) {
  return {std::nullopt, std::move(why)};
}

ReadResult TooShort(uint64_t size, size_t needed, const std::string& what) {
  return Refuse("is " + Bytes(size) + ", shorter than the " + std::to_string(needed) +
                " bytes of " + what);
}

ReadResult WrongVersion(uint32_t version) {
  return Refuse("has version " + std::to_string(version) + "; only version 1 is read");
}

// Reads a file of one kind by its size rules, through its family's reader.
// What a kind's reader refuses as too large, said alike by the reader ("is
// ...") and the writer ("would be ...").
std::string TooLarge(const SettingsFileKind& kind, uint64_t size) {
  return Bytes(size) + ", more than the " + Bytes(kind.maximumSize) + " " +
         std::string(kind.extensionDescription) + " may hold";
}

ReadResult ReadKind(const SettingsFileKind& kind, ui::FileSystem& files, const std::string& path,
                    uint64_t size) {
  // A maximumSize of 0 means the kind has no upper limit. Then only the first minimumSize bytes
  // are read and decoded, and what follows them is ignored. With a limit the whole file is read,
  // after its size has been checked here.
  if (kind.maximumSize != 0 && size > kind.maximumSize) return Refuse("is " + TooLarge(kind, size));
  FileBytes b = kind.maximumSize != 0 ? ReadWholeFile(files, path, kind.maximumSize)
                                      : ReadFilePrefix(files, path, kind.minimumSize);
  if (b.error != ErrorNumber::None) return Refuse(Unreadable(b));
  DecodedSettingsFile r = kind.decode(b.bytes);
  if (r.file) return {std::move(r.file), {}};
  // The decoder says only that the version is unsupported. The number for the message is loaded
  // again from the start of the same bytes, in the width the kind states.
  if (r.error == ErrorNumber::UnsupportedVersion && kind.versionBytes == 2)
    return WrongVersion(bytes::LoadU16BE(b.bytes, 0));
  if (r.error == ErrorNumber::UnsupportedVersion && kind.versionBytes == 4)
    return WrongVersion(bytes::LoadU32BE(b.bytes, 0));
  if (r.error == ErrorNumber::Internal) return Refuse("does not fit into memory");
  if (size < kind.minimumSize || kind.malformed.empty())
    return TooShort(size, kind.minimumSize, std::string(kind.minimumHolds));
  return Refuse(std::string(kind.malformed));
}

// Kinds that share an extension: the first two words tell them apart.
ReadResult ReadBySignature(const std::vector<const SettingsFileKind*>& kinds, ui::FileSystem& files,
                           const std::string& path, uint64_t size) {
  // `kinds` must not be empty. The first kind's extension description stands for the whole family
  // in the messages.
  const std::string family(kinds.front()->extensionDescription);
  if (size < kSignatureSize) return TooShort(size, kSignatureSize, family + "'s header");
  FileBytes b = ReadFilePrefix(files, path, kSignatureSize);
  // The size was measured before this read, so the file may have become shorter since; the length
  // check protects the two loads below.
  if (b.error != ErrorNumber::None || b.bytes.size() < kSignatureSize) return Refuse(Unreadable(b));
  // Both words are big-endian: the bytes 00 00 00 02 give 2.
  const std::array<uint32_t, 2> words = {bytes::LoadU32BE(b.bytes, 0),
                                         bytes::LoadU32BE(b.bytes, 4)};
  std::string known;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const SettingsFileKind& kind = *kinds[i];
    // The signature is optional, and a kind without one equals no pair of words. `known` grows
    // with each kind that did not match and is used only when none did; two kinds read as "1, 2
    // (model kind 3) or 4, 5 (model kind 6)".
    if (kind.signature == words) return ReadKind(kind, files, path, size);
    if (i > 0) known += i + 1 == kinds.size() ? " or " : ", ";
    if (kind.signature) {
      known += std::to_string((*kind.signature)[0]) + ", " + std::to_string((*kind.signature)[1]);
    }
    known += " (model kind " + std::to_string(static_cast<int>(kind.model)) + ")";
  }
  return Refuse("starts with the words " + std::to_string(words[0]) + ", " +
                std::to_string(words[1]) + "; " + family + " starts with " + known);
}

}  // namespace

const char* ExtensionOf(FileKind kind) {
  // Handing out data() as a C string relies on the table's text being zero-terminated, as string
  // literals are; a view into the middle of a longer text would run on.
  return SettingsFileKindOf(kind).extension.data();
}

const char* DescriptionOf(FileKind kind) {
  return SettingsFileKindOf(kind).description.data();
}

bool NameFitsKind(const std::string& path, FileKind kind) {
  // One extension can stand for several kinds, so all of its kinds are searched, not just the
  // first.
  for (const SettingsFileKind* k : KindsWithExtension(ExtensionOfPath(path)))
    if (k->kind == kind) return true;
  return false;
}

bool IsKindName(std::string_view name) {
  return !KindsWithExtension(name).empty();
}

bool HasSettingsExtension(const std::string& path) {
  return !KindsWithExtension(ExtensionOfPath(path)).empty();
}

// Meant for a path whose size could not be had: if the path exists all the same, it must be
// something other than a regular file.
std::string WhyNoFile(ui::FileSystem& files, const std::string& path) {
  if (files.Exists(path)) return "is not a regular file";
  // A path that stat cannot follow (a loop of links, a name too long, a
  // folder the user may not search) does exist, or may.
  int error = 0;
  // ENOSYS means the file system cannot report a status, so there is no better reason than
  // absence.
  if (files.Status(path, error) || error == ENOENT || error == ENOSYS) return "does not exist";
  return "cannot be read: " + ui::ReadFailureReason(error);
}

std::string Unreadable(const FileBytes& failed) {
  // Zero means that no system error was recorded, so there is no reason to add.
  if (failed.systemError == 0) return "cannot be read";
  return "cannot be read: " + ui::ReadFailureReason(failed.systemError);
}

ReadResult ReadSettingsFile(ui::FileSystem& files, const std::string& path, std::string_view kind) {
  // A given `kind` takes the place of the path's extension, so "backup.dat" can be read as a "pfd"
  // file. Both are looked up in the same way, as an extension without its dot.
  const std::vector<const SettingsFileKind*> kinds =
      KindsWithExtension(kind.empty() ? ExtensionOfPath(path) : kind);
  if (kinds.empty() && kind.empty())
    return Refuse("has none of the extensions " + ExtensionList() + " (--kind says what it holds)");
  if (kinds.empty()) return Refuse("cannot be read as " + std::string(kind));
  const auto size = files.FileSize(path);
  if (!size) return Refuse(WhyNoFile(files, path));
  if (kinds.size() == 1) return ReadKind(*kinds.front(), files, path, *size);
  return ReadBySignature(kinds, files, path, *size);
}

std::optional<std::vector<uint8_t>> EncodeSettingsFile(const SettingsFile& file) {
  return SettingsFileKindOf(file.kind).encode(file);
}

std::string WriteRefusal(const SettingsFile& file) {
  // Encodes the file just to learn whether it could be written, and touches nothing on disk. An
  // empty result means that there is no objection.
  const SettingsFileKind& kind = SettingsFileKindOf(file.kind);
  const auto bytes = kind.encode(file);
  // Only a kind whose files can be malformed has contents that cannot be
  // encoded; its reason reads "has ..." and becomes "would have ...".
  if (!bytes) {
    const std::string_view why = kind.malformed;
    // Dropping the four characters of "has " turns a reader's "has a wrong length" into "would
    // have a wrong length".
    return why.starts_with("has ") ? "would have " + std::string(why.substr(4))
                                   : "cannot be encoded";
  }
  if (kind.maximumSize != 0 && bytes->size() > kind.maximumSize)
    return "would be " + TooLarge(kind, bytes->size());
  return {};
}

std::string WriteSettingsFile(ui::FileSystem& files, const std::string& path,
                              const SettingsFile& file) {
  // This has to come first: it proves that the file can be encoded, which the unchecked
  // dereference below depends on. The price is that the file is encoded twice. An empty return
  // value means success.
  if (std::string refusal = WriteRefusal(file); !refusal.empty()) return refusal;
  // The kind's own encoding, as its save writes it, but with the reason of a
  // failure.
  int error = 0;
  if (ReplaceFileContents(files, path, *EncodeSettingsFile(file), error)) return {};
  return "cannot be written: " + ui::WriteFailureReason(error);
}

}  // namespace csu::files
