/*
 * Describes each kind of settings file by one table row: its names, size rules, signature and
 * codec functions. The small adapters above the table give the differing codecs one common
 * signature, with SettingsFile as the shared container, so that callers can work through a row
 * without knowing the family. Lookups by kind or extension return references or pointers into the
 * constant table, which stay valid for the whole run.
 */
#include "filekinds/SettingsFileKinds.h"

#include <algorithm>
#include <cctype>

#include "parameters/model/ToneCurveFile.h"
#include "personal/model/PersonalFunctionFile.h"

namespace csu {
namespace {

// The encoders return image types of their own; the table's encode needs a byte vector, so the
// image is copied.
template <typename Image>
std::vector<uint8_t> Vector(const Image& image) {
  return std::vector<uint8_t>(image.begin(), image.end());
}

// Sets only the kind. The decoder then fills the one member that belongs to it, and the others
// keep their defaults.
SettingsFile Holding(FileKind kind) {
  SettingsFile f;
  f.kind = kind;
  return f;
}

// The pattern of the decoders here: the codec's error is passed on with no file, so a caller never
// sees half-decoded contents; on success the error is None and the file is set.
DecodedSettingsFile DecodeDevelop(std::span<const uint8_t> bytes) {
  const ParameterSetFileResult r = DecodeParameterSetFile(bytes);
  if (r.error != ErrorNumber::None) return {std::nullopt, r.error};
  SettingsFile f = Holding(FileKind::DevelopParameters);
  f.develop = r.values;
  return {std::move(f), ErrorNumber::None};
}

DecodedSettingsFile DecodeCurve(std::span<const uint8_t> bytes) {
  const ToneCurveFileResult r = DecodeToneCurveFile(bytes);
  if (r.error != ErrorNumber::None) return {std::nullopt, r.error};
  SettingsFile f = Holding(FileKind::ToneCurve);
  f.curve = r.points;
  return {std::move(f), ErrorNumber::None};
}

DecodedSettingsFile DecodeWhiteBalance(std::span<const uint8_t> bytes) {
  const WhiteBalanceFileResult r = DecodeWhiteBalanceFile(bytes);
  if (r.error != ErrorNumber::None) return {std::nullopt, r.error};
  SettingsFile f = Holding(FileKind::WhiteBalance);
  f.whiteBalance = r.data;
  return {std::move(f), ErrorNumber::None};
}

DecodedSettingsFile DecodeValues(std::span<const uint8_t> bytes) {
  const ValuesFileResult r = DecodeValuesFile(bytes);
  if (r.error != ErrorNumber::None) return {std::nullopt, r.error};
  SettingsFile f = Holding(FileKind::PersonalFunctionsKind1);
  f.values = r.values;
  return {std::move(f), ErrorNumber::None};
}

DecodedSettingsFile DecodeData(std::span<const uint8_t> bytes) {
  DataFileResult r = DecodeDataFile(bytes);
  if (r.error != ErrorNumber::None) return {std::nullopt, r.error};
  SettingsFile f = Holding(FileKind::PersonalFunctionsKind4);
  // The decoded bytes are moved into the data object, which is why r is not const here, unlike in
  // the other decoders.
  f.data = PersonalFunctionData::MakeData(std::move(r.data));
  return {std::move(f), ErrorNumber::None};
}

// This and the next three encoders always give an image; only EncodeData can answer with nothing.
std::optional<std::vector<uint8_t>> EncodeDevelop(const SettingsFile& f) {
  return Vector(EncodeParameterSetFile(f.develop));
}
std::optional<std::vector<uint8_t>> EncodeCurve(const SettingsFile& f) {
  return Vector(EncodeToneCurveFile(f.curve));
}
std::optional<std::vector<uint8_t>> EncodeWhiteBalance(const SettingsFile& f) {
  return Vector(EncodeWhiteBalanceFile(f.whiteBalance));
}
std::optional<std::vector<uint8_t>> EncodeValues(const SettingsFile& f) {
  return Vector(EncodeValuesFile(f.values));
}
std::optional<std::vector<uint8_t>> EncodeData(const SettingsFile& f) {
  // Kind-4 data can have a layout that cannot be written. The codec's error number is dropped
  // here, and the caller sees only the missing image.
  DataFileEncoding encoding = EncodeDataFile(f.data);
  if (encoding.error != ErrorNumber::None) return std::nullopt;
  // The move is needed to avoid a copy: a member of a local variable is not moved implicitly on
  // return.
  return std::move(encoding.image);
}

bool SaveDevelop(ui::FileSystem& files, const std::string& path, const SettingsFile& f) {
  return SaveParameterSetFile(files, path, f.develop);
}
bool SaveCurve(ui::FileSystem& files, const std::string& path, const SettingsFile& f) {
  return SaveToneCurveFile(files, path, f.curve);
}
bool SaveWhiteBalance(ui::FileSystem& files, const std::string& path, const SettingsFile& f) {
  return SaveWhiteBalanceFile(files, path, f.whiteBalance);
}
// The values and data writers answer with an error number, which is reduced to the table's success
// flag; the other three are passed through.
bool SaveValues(ui::FileSystem& files, const std::string& path, const SettingsFile& f) {
  return SaveValuesFile(files, path, f.values) == ErrorNumber::None;
}
bool SaveData(ui::FileSystem& files, const std::string& path, const SettingsFile& f) {
  return SaveDataFile(files, path, f.data) == ErrorNumber::None;
}

// Shared by both personal-function kinds, whose files cannot be told apart by extension.
constexpr std::string_view kPfdFilter = "PFD Files (*.pfd)|*.pfd|All Files (*.*)|*.*||";

// Rows follow FileKind's order, and the initialisers within a row must follow the member order of
// SettingsFileKind. The two pfd rows need signatures: as big-endian words, {0, 1} is the bytes 00
// 00 00 00 00 00 00 01 and {1, 1} is 00 00 00 01 00 00 00 01, so the fourth byte already separates
// them. Only the last row sets a maximumSize, because its length varies with its entries; the
// others have one size to read.
constexpr SettingsFileKind kKinds[] = {
    {.kind = FileKind::DevelopParameters,
     .extension = "cps",
     .filter = "ParamSetFiles (*.cps)|*.cps|All Files (*.*)|*.*||",
     .description = "a developing-parameter file",
     .extensionDescription = "a developing-parameter file",
     .model = ModelKind::Other,
     .minimumSize = kParameterSetFileSize,
     .maximumSize = 0,
     .minimumHolds = "a developing-parameter file",
     .signature = std::nullopt,
     .versionBytes = 2,
     .malformed = {},
     .decode = DecodeDevelop,
     .encode = EncodeDevelop,
     .save = SaveDevelop},
    {.kind = FileKind::ToneCurve,
     .extension = "tcd",
     .filter = "TCD Files (*.tcd)|*.tcd|All Files (*.*)|*.*||",
     .description = "a tone-curve file",
     .extensionDescription = "a tone-curve file",
     .model = ModelKind::Other,
     .minimumSize = kToneCurveFileSize,
     .maximumSize = 0,
     .minimumHolds = "a tone-curve file",
     .signature = std::nullopt,
     .versionBytes = 4,
     .malformed = {},
     .decode = DecodeCurve,
     .encode = EncodeCurve,
     .save = SaveCurve},
    {.kind = FileKind::WhiteBalance,
     .extension = "wbd",
     .filter = "WBD Files (*.wbd)|*.wbd|All Files (*.*)|*.*||",
     .description = "a white-balance file",
     .extensionDescription = "a white-balance file",
     .model = ModelKind::Other,
     .minimumSize = kWhiteBalanceFileSize,
     .maximumSize = 0,
     .minimumHolds = "a white-balance file",
     .signature = std::nullopt,
     .versionBytes = 4,
     .malformed = {},
     .decode = DecodeWhiteBalance,
     .encode = EncodeWhiteBalance,
     .save = SaveWhiteBalance},
    {.kind = FileKind::PersonalFunctionsKind1,
     .extension = "pfd",
     .filter = kPfdFilter,
     .description = "a model kind 1 personal-function file",
     .extensionDescription = "a personal-function file",
     .model = ModelKind::Kind1,
     .minimumSize = kValuesFileSize,
     .maximumSize = 0,
     .minimumHolds = "a model kind 1 personal-function file",
     .signature = std::array<uint32_t, 2>{0, 1},
     .versionBytes = 0,
     .malformed = {},
     .decode = DecodeValues,
     .encode = EncodeValues,
     .save = SaveValues},
    {.kind = FileKind::PersonalFunctionsKind4,
     .extension = "pfd",
     .filter = kPfdFilter,
     .description = "a model kind 4 personal-function file",
     .extensionDescription = "a personal-function file",
     .model = ModelKind::Kind4,
     // The header and the data's entry count.
     .minimumSize = kDataFileHeaderSize + 2,
     .maximumSize = kMaxDataFileSize,
     .minimumHolds = "a model kind 4 file's header and entry count",
     .signature = std::array<uint32_t, 2>{1, 1},
     .versionBytes = 0,
     .malformed =
         "has an entry that runs past the end of the file or is shorter than its 14-byte header",
     .decode = DecodeData,
     .encode = EncodeData,
     .save = SaveData},
};

}  // namespace

std::span<const SettingsFileKind> SettingsFileKinds() {
  return kKinds;
}

// Searches by kind instead of indexing, so it does not depend on the row order. A value without a
// row gets the first row, as a reference cannot be empty.
const SettingsFileKind& SettingsFileKindOf(FileKind kind) {
  for (const SettingsFileKind& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

std::vector<const SettingsFileKind*> KindsWithExtension(std::string_view extension) {
  auto lower = [](char c) {
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  std::vector<const SettingsFileKind*> kinds;
  for (const SettingsFileKind& k : kKinds) {
    // Only the argument is lowered, so the table's extensions must be lower case. "PFD" gives two
    // rows, "cps" one, and ".cps" none, since the dot is compared too.
    if (std::ranges::equal(k.extension, extension, {}, {}, lower)) kinds.push_back(&k);
  }
  return kinds;
}

// Any form other than Data is stored as a kind 1 file.
FileKind PersonalFunctionFileKind(PersonalFunctionForm form) {
  return form == PersonalFunctionForm::Data ? FileKind::PersonalFunctionsKind4
                                            : FileKind::PersonalFunctionsKind1;
}

}  // namespace csu
