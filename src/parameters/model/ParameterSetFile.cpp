/*
 * Translates the three developing values between a record, the 8-byte file and memory. Loading
 * reads a prefix and decodes it; saving encodes first and then replaces the file's contents.
 */
#include "parameters/model/ParameterSetFile.h"

#include "camera/ByteOrder.h"
#include "files/SettingsFileIo.h"

namespace csu {

DevelopValues DevelopValuesOf(const DevelopParamsRecord& r) {
  return {r.contrast, r.sharpness, r.colorSaturation};
}

void SetDevelopValues(DevelopParamsRecord& r, const DevelopValues& v) {
  r.contrast = v.contrast;
  r.sharpness = v.sharpness;
  r.colorSaturation = v.colorSaturation;
}

std::array<uint8_t, kParameterSetFileSize> EncodeParameterSetFile(const DevelopValues& v) {
  std::array<uint8_t, kParameterSetFileSize> out{};
  bytes::StoreU16BE(out, 0, 1);
  // The cast keeps the low 16 bits, so -1 is stored as FF FF.
  bytes::StoreU16BE(out, 2, static_cast<uint16_t>(v.contrast));
  bytes::StoreU16BE(out, 4, static_cast<uint16_t>(v.sharpness));
  bytes::StoreU16BE(out, 6, static_cast<uint16_t>(v.colorSaturation));
  return out;
}

ParameterSetFileResult DecodeParameterSetFile(std::span<const uint8_t> bytes) {
  ParameterSetFileResult r;
  if (bytes.size() < 2) {
    r.error = ErrorNumber::FileLoad;
  } else if (bytes::LoadU16BE(bytes, 0) != 1) {
    r.error = ErrorNumber::UnsupportedVersion;
  } else if (bytes.size() < kParameterSetFileSize) {
    r.error = ErrorNumber::FileLoad;
  } else {
    auto s16 = [&](size_t at) {
      // The step through int16_t restores the sign: FF FF becomes -1, where a direct conversion
      // would give 65535.
      return static_cast<int32_t>(static_cast<int16_t>(bytes::LoadU16BE(bytes, at)));
    };
    r.values = {s16(2), s16(4), s16(6)};
  }
  return r;
}

ParameterSetFileResult LoadParameterSetFile(ui::FileSystem& files, const std::string& path) {
  FileBytes file = ReadFilePrefix(files, path, kParameterSetFileSize);
  // Whatever the reason a read failed, the caller sees FileLoad.
  if (file.error != ErrorNumber::None) return {ErrorNumber::FileLoad, {}};
  return DecodeParameterSetFile(file.bytes);
}

bool SaveParameterSetFile(ui::FileSystem& files, const std::string& path,
                          const DevelopValues& values) {
  return ReplaceFileContents(files, path, EncodeParameterSetFile(values));
}

}  // namespace csu
