#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "camera/ErrorNumber.h"
#include "whitebalance/model/WhiteBalanceRecord.h"

namespace csu::ui {
class FileSystem;
}

// The white-balance file (".wbd"): 25 big-endian 32-bit words, the version
// (1) and 24 data words in their low halves. Only the first 100 bytes count.
// The dialogs only read these files; the settings-file tool also writes them.
namespace csu {

inline constexpr size_t kWhiteBalanceFileSize = 100;

using WhiteBalanceData = std::array<uint16_t, WhiteBalanceRecord::kDataWords>;

struct WhiteBalanceFileResult {
  ErrorNumber error = ErrorNumber::None;
  WhiteBalanceData data{};
};

// Fewer than 100 bytes is a load error, a version other than 1 unsupported.
WhiteBalanceFileResult DecodeWhiteBalanceFile(std::span<const uint8_t> bytes);

// Loads a file into a working copy: its data words and onCamera 1; slot
// number and caption stay. On failure the record is untouched.
ErrorNumber LoadWhiteBalanceFile(ui::FileSystem& files, const std::string& path,
                                 WhiteBalanceRecord& record);

// Version 1 and the data words with their high halves zero.
std::array<uint8_t, kWhiteBalanceFileSize> EncodeWhiteBalanceFile(const WhiteBalanceData& data);
// Through a temporary file and a rename; false leaves an earlier file untouched.
bool SaveWhiteBalanceFile(ui::FileSystem& files, const std::string& path,
                          const WhiteBalanceData& data);

}  // namespace csu
