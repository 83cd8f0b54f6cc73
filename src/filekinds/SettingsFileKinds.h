#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "camera/ErrorNumber.h"
#include "camera/ModelKind.h"
#include "parameters/model/ParameterSetFile.h"
#include "parameters/model/ToneCurveRecord.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionModel.h"
#include "personal/model/PersonalFunctionValues.h"
#include "whitebalance/model/WhiteBalanceFile.h"

namespace csu::ui {
class FileSystem;
}

// The kinds of settings file, as one table that the dialogs, the files tool
// and the fuzzers share: a new kind is a codec in its family's model and one
// row here.
namespace csu {

enum class FileKind {
  DevelopParameters,       // .cps
  ToneCurve,               // .tcd
  WhiteBalance,            // .wbd
  PersonalFunctionsKind1,  // .pfd starting with 0, 1
  PersonalFunctionsKind4,  // .pfd starting with 1, 1
};

// One settings file's contents: the member of its kind holds them.
struct SettingsFile {
  FileKind kind = FileKind::DevelopParameters;
  DevelopValues develop;
  CurvePoints curve{};
  WhiteBalanceData whiteBalance{};
  PersonalFunctionValues values;
  PersonalFunctionData data;
};

struct DecodedSettingsFile {
  std::optional<SettingsFile> file;
  ErrorNumber error = ErrorNumber::None;  // why not, when there is no file
};

// Kinds that share an extension are told apart by their first two 32-bit
// big-endian words, the first this many bytes of the file.
inline constexpr size_t kSignatureSize = 8;

struct SettingsFileKind {
  FileKind kind;
  std::string_view extension;  // without the dot, lower case
  std::string_view filter;     // what the file dialogs offer: "text|pattern|...||"
  // For messages: what a file of the kind is ("a tone-curve file") and what
  // any file with its extension is ("a personal-function file").
  std::string_view description;
  std::string_view extensionDescription;
  // The model whose personal-function file it is; Other for files every
  // model reads. The JSON names a kind by its extension and this number.
  ModelKind model;

  // Size rules. A file is at least minimumSize bytes long (minimumHolds says
  // what they hold). With maximumSize 0 the reader reads the first
  // minimumSize bytes and ignores the rest; otherwise it reads the whole
  // file and refuses a longer one.
  size_t minimumSize;
  size_t maximumSize;
  std::string_view minimumHolds;
  // The leading words of a kind that shares its extension.
  std::optional<std::array<uint32_t, 2>> signature;
  // The width of the version field that decode checks first; 0 for none.
  size_t versionBytes;
  // Why a file of at least minimumSize bytes that does not decode is
  // refused; empty when only its size or version can be wrong.
  std::string_view malformed;

  // The family's own reader and writers. encode gives nothing for contents
  // whose layout cannot be written (kind-4 data); save writes through a
  // temporary file and a rename.
  DecodedSettingsFile (*decode)(std::span<const uint8_t> bytes);
  std::optional<std::vector<uint8_t>> (*encode)(const SettingsFile& file);
  bool (*save)(ui::FileSystem& files, const std::string& path, const SettingsFile& file);
};

// Every kind, in FileKind's order.
std::span<const SettingsFileKind> SettingsFileKinds();
const SettingsFileKind& SettingsFileKindOf(FileKind kind);

// The kinds whose files end in `extension` (without the dot, any case).
std::vector<const SettingsFileKind*> KindsWithExtension(std::string_view extension);

// The personal-function file of the form in which the dialogs keep the
// functions.
FileKind PersonalFunctionFileKind(PersonalFunctionForm form);

}  // namespace csu
