#include "SettingsFile.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "camera/ByteOrder.h"
#include "files/SettingsFileIo.h"
#include "parameters/model/ToneCurveFile.h"
#include "personal/model/PersonalFunctionFile.h"
#include "ui/system/FileSystem.h"

namespace csu::files {
namespace {

enum class Family { Develop, Curve, WhiteBalance, PersonalFunctions };

std::optional<Family> FamilyOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "cps") return Family::Develop;
  if (ext == "tcd") return Family::Curve;
  if (ext == "wbd") return Family::WhiteBalance;
  if (ext == "pfd") return Family::PersonalFunctions;
  return std::nullopt;
}

Family FamilyOfKind(FileKind kind) {
  switch (kind) {
    case FileKind::DevelopParameters:
      return Family::Develop;
    case FileKind::ToneCurve:
      return Family::Curve;
    case FileKind::WhiteBalance:
      return Family::WhiteBalance;
    case FileKind::PersonalFunctionsKind1:
    case FileKind::PersonalFunctionsKind4:
      break;
  }
  return Family::PersonalFunctions;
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

ReadResult Unreadable() {
  return Refuse("cannot be read");
}

ReadResult ReadDevelop(ui::FileSystem& files, const std::string& path, uint64_t size) {
  FileBytes b = ReadFilePrefix(files, path, kParameterSetFileSize);
  if (b.error != ErrorNumber::None) return Unreadable();
  const ParameterSetFileResult r = DecodeParameterSetFile(b.bytes);
  if (r.error == ErrorNumber::UnsupportedVersion) return WrongVersion(bytes::LoadU16BE(b.bytes, 0));
  if (r.error != ErrorNumber::None)
    return TooShort(size, kParameterSetFileSize, "a developing-parameter file");
  SettingsFile f;
  f.kind = FileKind::DevelopParameters;
  f.develop = r.values;
  return {std::move(f), {}};
}

ReadResult ReadCurve(ui::FileSystem& files, const std::string& path, uint64_t size) {
  FileBytes b = ReadFilePrefix(files, path, kToneCurveFileSize);
  if (b.error != ErrorNumber::None) return Unreadable();
  const ToneCurveFileResult r = DecodeToneCurveFile(b.bytes);
  if (r.error == ErrorNumber::UnsupportedVersion) return WrongVersion(bytes::LoadU32BE(b.bytes, 0));
  if (r.error != ErrorNumber::None) return TooShort(size, kToneCurveFileSize, "a tone-curve file");
  SettingsFile f;
  f.kind = FileKind::ToneCurve;
  f.curve = r.points;
  return {std::move(f), {}};
}

ReadResult ReadWhiteBalance(ui::FileSystem& files, const std::string& path, uint64_t size) {
  FileBytes b = ReadFilePrefix(files, path, kWhiteBalanceFileSize);
  if (b.error != ErrorNumber::None) return Unreadable();
  const WhiteBalanceFileResult r = DecodeWhiteBalanceFile(b.bytes);
  if (r.error == ErrorNumber::UnsupportedVersion) return WrongVersion(bytes::LoadU32BE(b.bytes, 0));
  if (r.error != ErrorNumber::None)
    return TooShort(size, kWhiteBalanceFileSize, "a white-balance file");
  SettingsFile f;
  f.kind = FileKind::WhiteBalance;
  f.whiteBalance = r.data;
  return {std::move(f), {}};
}

// The first two words tell the two personal-function files apart.
ReadResult ReadPersonalFunctions(ui::FileSystem& files, const std::string& path, uint64_t size) {
  if (size < kDataFileHeaderSize)
    return TooShort(size, kDataFileHeaderSize, "a personal-function file's header");
  FileBytes b = ReadFilePrefix(files, path, kValuesFileSize);
  if (b.error != ErrorNumber::None || b.bytes.size() < kDataFileHeaderSize) return Unreadable();
  const uint32_t kind = bytes::LoadU32BE(b.bytes, 0);
  const uint32_t version = bytes::LoadU32BE(b.bytes, 4);
  SettingsFile f;
  if (kind == 0 && version == 1) {
    const ValuesFileResult r = DecodeValuesFile(b.bytes);
    if (r.error != ErrorNumber::None)
      return TooShort(size, kValuesFileSize, "a model kind 1 personal-function file");
    f.kind = FileKind::PersonalFunctionsKind1;
    f.values = r.values;
    return {std::move(f), {}};
  }
  if (kind != 1 || version != 1) {
    return Refuse("starts with the words " + std::to_string(kind) + ", " + std::to_string(version) +
                  "; a personal-function file starts with 0, 1 (model kind 1) or 1, 1 (model "
                  "kind 4)");
  }
  if (size > kMaxDataFileSize) {
    return Refuse("is " + Bytes(size) + ", more than the " + Bytes(kMaxDataFileSize) +
                  " a personal-function file may hold");
  }
  FileBytes whole = ReadWholeFile(files, path, kMaxDataFileSize);
  if (whole.error != ErrorNumber::None) return Unreadable();
  DataFileResult r = DecodeDataFile(whole.bytes);
  if (r.error == ErrorNumber::Internal) return Refuse("does not fit into memory");
  if (r.error != ErrorNumber::None) {
    if (size < kDataFileHeaderSize + 2)
      return TooShort(size, kDataFileHeaderSize + 2,
                      "a model kind 4 file's header and entry count");
    return Refuse(
        "has an entry that runs past the end of the file or is shorter than its 14-byte header");
  }
  f.kind = FileKind::PersonalFunctionsKind4;
  f.data = PersonalFunctionData::MakeData(std::move(r.data));
  return {std::move(f), {}};
}

}  // namespace

const char* ExtensionOf(FileKind kind) {
  switch (FamilyOfKind(kind)) {
    case Family::Develop:
      return "cps";
    case Family::Curve:
      return "tcd";
    case Family::WhiteBalance:
      return "wbd";
    case Family::PersonalFunctions:
      break;
  }
  return "pfd";
}

const char* DescriptionOf(FileKind kind) {
  switch (kind) {
    case FileKind::DevelopParameters:
      return "a developing-parameter file";
    case FileKind::ToneCurve:
      return "a tone-curve file";
    case FileKind::WhiteBalance:
      return "a white-balance file";
    case FileKind::PersonalFunctionsKind1:
      return "a model kind 1 personal-function file";
    case FileKind::PersonalFunctionsKind4:
      break;
  }
  return "a model kind 4 personal-function file";
}

bool NameFitsKind(const std::string& path, FileKind kind) {
  const auto family = FamilyOf(path);
  return family && *family == FamilyOfKind(kind);
}

ReadResult ReadSettingsFile(ui::FileSystem& files, const std::string& path) {
  const auto family = FamilyOf(path);
  if (!family) return Refuse("has none of the extensions .cps, .pfd, .tcd and .wbd");
  const auto size = files.FileSize(path);
  if (!size) return Refuse(files.Exists(path) ? "is not a regular file" : "does not exist");
  switch (*family) {
    case Family::Develop:
      return ReadDevelop(files, path, *size);
    case Family::Curve:
      return ReadCurve(files, path, *size);
    case Family::WhiteBalance:
      return ReadWhiteBalance(files, path, *size);
    case Family::PersonalFunctions:
      break;
  }
  return ReadPersonalFunctions(files, path, *size);
}

std::optional<std::vector<uint8_t>> EncodeSettingsFile(const SettingsFile& file) {
  auto vector = [](const auto& image) { return std::vector<uint8_t>(image.begin(), image.end()); };
  switch (file.kind) {
    case FileKind::DevelopParameters:
      return vector(EncodeParameterSetFile(file.develop));
    case FileKind::ToneCurve:
      return vector(EncodeToneCurveFile(file.curve));
    case FileKind::WhiteBalance:
      return vector(EncodeWhiteBalanceFile(file.whiteBalance));
    case FileKind::PersonalFunctionsKind1:
      return vector(EncodeValuesFile(file.values));
    case FileKind::PersonalFunctionsKind4:
      break;
  }
  DataFileEncoding encoding = EncodeDataFile(file.data);
  if (encoding.error != ErrorNumber::None) return std::nullopt;
  return std::move(encoding.image);
}

std::string WriteSettingsFile(ui::FileSystem& files, const std::string& path,
                              const SettingsFile& file) {
  bool written = false;
  switch (file.kind) {
    case FileKind::DevelopParameters:
      written = SaveParameterSetFile(files, path, file.develop);
      break;
    case FileKind::ToneCurve:
      written = SaveToneCurveFile(files, path, file.curve);
      break;
    case FileKind::WhiteBalance:
      written = SaveWhiteBalanceFile(files, path, file.whiteBalance);
      break;
    case FileKind::PersonalFunctionsKind1:
      written = SaveValuesFile(files, path, file.values) == ErrorNumber::None;
      break;
    case FileKind::PersonalFunctionsKind4:
      if (EncodeDataFile(file.data).error != ErrorNumber::None)
        return "the data's entries do not fit a file";
      written = SaveDataFile(files, path, file.data) == ErrorNumber::None;
      break;
  }
  return written ? std::string() : "cannot be written";
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace csu::files
