#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "dialogs/EndCode.h"
#include "whitebalance/WhiteBalanceRecord.h"

namespace csu::ui {
class FileSystem;
}

// The white-balance file (".wbd"): 25 big-endian 32-bit words, the version
// (1) and 24 data words in their low halves. Only the first 100 bytes count;
// the library never writes these files.
namespace csu {

inline constexpr size_t kWhiteBalanceFileSize = 100;

struct WhiteBalanceFileResult {
  ErrorNumber error = ErrorNumber::None;
  std::array<uint16_t, WhiteBalanceRecord::kDataWords> data{};
};

// Fewer than 100 bytes is a load error, a version other than 1 unsupported.
WhiteBalanceFileResult DecodeWhiteBalanceFile(std::span<const uint8_t> bytes);

// Loads a file into a working copy: its data words and onCamera 1; slot
// number and caption stay. On failure the record is untouched.
ErrorNumber LoadWhiteBalanceFile(ui::FileSystem& files, const std::string& path,
                                 WhiteBalanceRecord& record);

}  // namespace csu
