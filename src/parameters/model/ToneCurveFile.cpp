/*
 * Converts the 24 curve points to and from their 100-byte file form, and loads and saves that form
 * through the settings-file helpers.
 */
#include "parameters/model/ToneCurveFile.h"

#include "camera/ByteOrder.h"
#include "files/SettingsFileIo.h"

namespace csu {

ToneCurveFileResult DecodeToneCurveFile(std::span<const uint8_t> bytes) {
  ToneCurveFileResult r;
  // This test must come before the loads below, which reach up to byte 99. Longer input passes,
  // and on either error the points stay zero.
  if (bytes.size() < kToneCurveFileSize) {
    r.error = ErrorNumber::FileLoad;
    return r;
  }
  if (bytes::LoadU32BE(bytes, 0) != 1) {
    r.error = ErrorNumber::UnsupportedVersion;
    return r;
  }
  // The last point, i = 23, fills bytes 96 to 99. The cast drops the high half: 0x00012345 gives
  // 0x2345.
  for (size_t i = 0; i < r.points.size(); ++i)
    r.points[i] = static_cast<uint16_t>(bytes::LoadU32BE(bytes, 4 + 4 * i));
  return r;
}

ToneCurveFileResult LoadToneCurveFile(ui::FileSystem& files, const std::string& path) {
  FileBytes file = ReadFilePrefix(files, path, kToneCurveFileSize);
  // Whatever the read error was, the caller sees FileLoad.
  if (file.error != ErrorNumber::None) return {ErrorNumber::FileLoad, {}};
  return DecodeToneCurveFile(file.bytes);
}

std::array<uint8_t, kToneCurveFileSize> EncodeToneCurveFile(const CurvePoints& points) {
  std::array<uint8_t, kToneCurveFileSize> out{};
  bytes::StoreU32BE(out, 0, 1);
  for (size_t i = 0; i < points.size(); ++i) bytes::StoreU32BE(out, 4 + 4 * i, points[i]);
  return out;
}

bool SaveToneCurveFile(ui::FileSystem& files, const std::string& path, const CurvePoints& points) {
  return ReplaceFileContents(files, path, EncodeToneCurveFile(points));
}

}  // namespace csu
