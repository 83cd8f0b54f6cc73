#include "whitebalance/model/WhiteBalanceFile.h"

#include "camera/ByteOrder.h"
#include "files/SettingsFileIo.h"

namespace csu {

WhiteBalanceFileResult DecodeWhiteBalanceFile(std::span<const uint8_t> bytes) {
  WhiteBalanceFileResult r;
  if (bytes.size() < kWhiteBalanceFileSize) {
    r.error = ErrorNumber::FileLoad;
    return r;
  }
  if (bytes::LoadU32BE(bytes, 0) != 1) {
    r.error = ErrorNumber::UnsupportedVersion;
    return r;
  }
  for (size_t i = 0; i < r.data.size(); ++i)
    r.data[i] = static_cast<uint16_t>(bytes::LoadU32BE(bytes, 4 + 4 * i));
  return r;
}

ErrorNumber LoadWhiteBalanceFile(ui::FileSystem& files, const std::string& path,
                                 WhiteBalanceRecord& record) {
  FileBytes file = ReadFilePrefix(files, path, kWhiteBalanceFileSize);
  if (file.error != ErrorNumber::None) return ErrorNumber::FileLoad;
  WhiteBalanceFileResult r = DecodeWhiteBalanceFile(file.bytes);
  if (r.error != ErrorNumber::None) return r.error;
  record.data = r.data;
  record.onCamera = 1;
  return ErrorNumber::None;
}

std::array<uint8_t, kWhiteBalanceFileSize> EncodeWhiteBalanceFile(const WhiteBalanceData& data) {
  std::array<uint8_t, kWhiteBalanceFileSize> out{};
  bytes::StoreU32BE(out, 0, 1);
  for (size_t i = 0; i < data.size(); ++i) bytes::StoreU32BE(out, 4 + 4 * i, data[i]);
  return out;
}

bool SaveWhiteBalanceFile(ui::FileSystem& files, const std::string& path,
                          const WhiteBalanceData& data) {
  return ReplaceFileContents(files, path, EncodeWhiteBalanceFile(data));
}

}  // namespace csu
