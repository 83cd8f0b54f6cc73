#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "camera/ErrorNumber.h"
#include "parameters/model/DevelopParamsRecord.h"

namespace csu::ui {
class FileSystem;
}

// The developing-parameter file (".cps"), 8 bytes big-endian: version 1,
// then contrast, sharpness and colour saturation as signed 16-bit numbers.
namespace csu {

inline constexpr size_t kParameterSetFileSize = 8;

struct DevelopValues {
  int32_t contrast = 0;
  int32_t sharpness = 0;
  int32_t colorSaturation = 0;
  bool operator==(const DevelopValues&) const = default;
};

DevelopValues DevelopValuesOf(const DevelopParamsRecord& record);
// Replaces the three values only; number, flag and carried words stay.
void SetDevelopValues(DevelopParamsRecord& record, const DevelopValues& values);

// Each value is written as its low 16 bits.
std::array<uint8_t, kParameterSetFileSize> EncodeParameterSetFile(const DevelopValues& values);

struct ParameterSetFileResult {
  ErrorNumber error = ErrorNumber::None;
  DevelopValues values;  // sign-extended, not range-checked
};
// Fewer than 2 bytes, or a version 1 file shorter than 8 bytes, is a load
// error; another version is unsupported; bytes after the eighth are ignored.
ParameterSetFileResult DecodeParameterSetFile(std::span<const uint8_t> bytes);

ParameterSetFileResult LoadParameterSetFile(ui::FileSystem& files, const std::string& path);
// False when the file cannot be written; an earlier file is then untouched.
bool SaveParameterSetFile(ui::FileSystem& files, const std::string& path,
                          const DevelopValues& values);

}  // namespace csu
