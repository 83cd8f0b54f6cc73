#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "camera/ErrorNumber.h"
#include "parameters/model/ToneCurveRecord.h"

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

// Version 1 and the points with their high halves zero. The dialogs only read
// these files; the settings-file tool writes them.
std::array<uint8_t, kToneCurveFileSize> EncodeToneCurveFile(const CurvePoints& points);
// Through a temporary file and a rename; false leaves an earlier file untouched.
bool SaveToneCurveFile(ui::FileSystem& files, const std::string& path, const CurvePoints& points);

}  // namespace csu
