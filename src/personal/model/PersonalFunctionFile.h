#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "camera/ErrorNumber.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionValues.h"

namespace csu::ui {
class FileSystem;
}

// The two personal-function settings files (".pfd"), both big-endian.
//   kind 1: exactly the 88 words of PersonalFunctionValues, first words 0, 1.
//   kind 4: the words 1, 1, then the kind-4 data with every 16-bit header
//           field and every value in big-endian order.
namespace csu {

inline constexpr size_t kValuesFileSize = 352;
inline constexpr size_t kDataFileHeaderSize = 8;
// Larger files are refused rather than read into memory whole; real data
// is a few hundred bytes.
inline constexpr size_t kMaxDataFileSize = 16u << 20;

// Kind 1. The header words are always written as 0 and 1.
std::array<uint8_t, kValuesFileSize> EncodeValuesFile(const PersonalFunctionValues& values);

struct ValuesFileResult {
  ErrorNumber error = ErrorNumber::None;
  PersonalFunctionValues values;
};
// Bytes after the first 352 are ignored; fewer is a load error, other header
// words an unsupported version.
ValuesFileResult DecodeValuesFile(std::span<const uint8_t> bytes);

// Kind 4: turn a whole file image (header and data) from the camera's order
// into file order, or back. Both check that the entry count and every entry
// length stay inside the image and that no entry is shorter than its header;
// false means the image does not hold well-formed data (it may then be
// partly converted and is to be discarded).
bool ToFileOrder(std::span<uint8_t> image);
bool FromFileOrder(std::span<uint8_t> image);

struct DataFileEncoding {
  ErrorNumber error = ErrorNumber::None;
  std::vector<uint8_t> image;
};
// Save refuses (ErrorNumber::FileSave) data whose layout could not be read back.
DataFileEncoding EncodeDataFile(const PersonalFunctionData& data);

struct DataFileResult {
  ErrorNumber error = ErrorNumber::None;
  std::vector<uint8_t> data;  // the camera-order data, ready for MakeData
};
DataFileResult DecodeDataFile(std::span<const uint8_t> bytes);

// Thin file-level wrappers. A failed load changes nothing; a failed save
// leaves any earlier file untouched (FileSave, or Internal when memory runs
// out). A file larger than kMaxDataFileSize, which the load would refuse, is
// not saved.
ValuesFileResult LoadValuesFile(ui::FileSystem& files, const std::string& path);
ErrorNumber SaveValuesFile(ui::FileSystem& files, const std::string& path,
                           const PersonalFunctionValues& values);
DataFileResult LoadDataFile(ui::FileSystem& files, const std::string& path);
ErrorNumber SaveDataFile(ui::FileSystem& files, const std::string& path,
                         const PersonalFunctionData& data);

}  // namespace csu
