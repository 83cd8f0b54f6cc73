#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dialogs/EndCode.h"
#include "parameters/ToneCurveRecord.h"

namespace csu::ui {
class FileSystem;
}

// The tone-curve file (".tcd"): 25 big-endian 32-bit numbers, the version
// (1) and the 24 points in their low halves. Only the first 100 bytes count.
namespace csu {

inline constexpr size_t kToneCurveFileSize = 100;

struct ToneCurveFileResult {
  ErrorNumber error = ErrorNumber::None;
  CurvePoints points{};
};

ToneCurveFileResult DecodeToneCurveFile(std::span<const uint8_t> bytes);
ToneCurveFileResult LoadToneCurveFile(ui::FileSystem& files, const std::string& path);

}  // namespace csu
