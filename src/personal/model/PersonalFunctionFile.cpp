/*
 * Turns the two kinds of personal-function settings into big-endian file images and back. A load
 * reads the bytes, checks their size and header words, and then decodes them; a save builds the
 * whole image in memory before the target file is replaced. The fixed-size kind is converted word
 * by word, while the variable-length kind is swapped in place. That swap follows lengths stored in
 * the data itself, so the layout has to be checked, in the order the bytes have at that moment,
 * before anything is swapped.
 */
#include "personal/model/PersonalFunctionFile.h"

#include <cstring>
#include <new>

#include "camera/ByteOrder.h"
#include "files/SettingsFileIo.h"

namespace csu {
namespace {

constexpr size_t kHeader = PersonalFunctionData::kEntryHeaderSize;

// The byte order a buffer holds now: Camera is little-endian, File is big-endian.
enum class Order { Camera, File };

uint16_t Load16(std::span<const uint8_t> b, size_t at, Order o) {
  return o == Order::Camera ? bytes::LoadU16LE(b, at) : bytes::LoadU16BE(b, at);
}

// True when the count at the start of `data` and the lengths of its entries,
// read in order `o`, stay inside `data`.
bool LayoutFits(std::span<const uint8_t> data, Order o) {
  if (data.size() < 2) return false;
  const unsigned count = Load16(data, 0, o);
  size_t p = 2;
  for (unsigned i = 0; i < count; ++i) {
    // p stays at or below data.size(), so the subtraction cannot wrap around. With 20 bytes and a
    // count of 1, 18 bytes remain after the count, and an entry length from 14 to 18 passes.
    if (data.size() - p < kHeader) return false;
    const size_t length = Load16(data, p, o);
    // The lower bound keeps the header fields inside the entry and makes p advance on every pass.
    if (length < kHeader || length > data.size() - p) return false;
    p += length;
  }
  // Bytes after the last counted entry are accepted; SwapData leaves them as they are.
  return true;
}

// Swaps every field of the data in place; `o` is the order it is in now.
// The layout must already have been checked.
void SwapData(std::span<uint8_t> data, Order o) {
  const unsigned count = Load16(data, 0, o);
  size_t p = 2;
  for (unsigned i = 0; i < count; ++i) {
    // Length and type are read while the header is still in order `o`; the header swap below would
    // make them unreadable that way.
    const size_t length = Load16(data, p, o);
    const uint16_t type = Load16(data, p + 12, o);
    const size_t valueBytes = length - kHeader;
    // The type sets the width of the swap: a length of 20 leaves 6 value bytes, which is three
    // 16-bit values, or one 32-bit value with 2 bytes left unswapped. Value bytes of other types
    // are not touched.
    if (type == 3 || type == 4) {
      for (size_t v = 0; v + 2 <= valueBytes; v += 2) bytes::Swap16(data, p + kHeader + v);
    } else if (type == 5 || type == 6) {
      for (size_t v = 0; v + 4 <= valueBytes; v += 4) bytes::Swap32(data, p + kHeader + v);
    }
    for (size_t f = 0; f < kHeader; f += 2) bytes::Swap16(data, p + f);
    p += length;
  }
  bytes::Swap16(data, 0);
}

// Both size and layout are checked before the first swap. The two header words are swapped along
// with the data, but their values are not tested here.
bool Convert(std::span<uint8_t> image, Order from) {
  if (image.size() < kDataFileHeaderSize) return false;
  auto data = image.subspan(kDataFileHeaderSize);
  if (!LayoutFits(data, from)) return false;
  bytes::Swap32(image, 0);
  bytes::Swap32(image, 4);
  SwapData(data, from);
  return true;
}

}  // namespace

std::array<uint8_t, kValuesFileSize> EncodeValuesFile(const PersonalFunctionValues& values) {
  std::array<uint8_t, kValuesFileSize> out{};
  for (size_t i = 0; i < PersonalFunctionValues::kWordCount; ++i) {
    // The header words come from the index, not from `values`. Word i lands at byte 4 * i, so
    // value 1, which is word 64, starts at byte 256.
    uint32_t w = i == 0 ? 0 : i == 1 ? 1 : values.words[i];
    bytes::StoreU32BE(out, 4 * i, w);
  }
  return out;
}

ValuesFileResult DecodeValuesFile(std::span<const uint8_t> bytes) {
  ValuesFileResult r;
  if (bytes.size() < kValuesFileSize) {
    r.error = ErrorNumber::FileLoad;
    return r;
  }
  PersonalFunctionValues v;
  for (size_t i = 0; i < PersonalFunctionValues::kWordCount; ++i)
    v.words[i] = bytes::LoadU32BE(bytes, 4 * i);
  if (v.words[0] != 0 || v.words[1] != 1) {
    r.error = ErrorNumber::UnsupportedVersion;
    return r;
  }
  r.values = v;
  return r;
}

bool ToFileOrder(std::span<uint8_t> image) {
  return Convert(image, Order::Camera);
}
bool FromFileOrder(std::span<uint8_t> image) {
  return Convert(image, Order::File);
}

DataFileEncoding EncodeDataFile(const PersonalFunctionData& data) {
  DataFileEncoding r;
  try {
    r.image.resize(kDataFileHeaderSize + data.size());
  } catch (const std::bad_alloc&) {
    r.error = ErrorNumber::Internal;
    return r;
  }
  // Stored in camera order on purpose: ToFileOrder swaps the header too, which leaves each word as
  // 00 00 00 01 in the file.
  bytes::StoreU32LE(r.image, 0, 1);
  bytes::StoreU32LE(r.image, 4, 1);
  if (data.size() > 0)
    std::memcpy(r.image.data() + kDataFileHeaderSize, data.bytes().data(), data.size());
  // Empty data ends here as well, since it lacks even the 2-byte entry count.
  if (!ToFileOrder(r.image)) {
    r.image.clear();
    r.error = ErrorNumber::FileSave;
  }
  return r;
}

DataFileResult DecodeDataFile(std::span<const uint8_t> bytes) {
  DataFileResult r;
  if (bytes.size() < kDataFileHeaderSize) {
    r.error = ErrorNumber::FileLoad;
    return r;
  }
  // The header is read as big-endian directly because it is not converted; just the data behind it
  // is copied out and swapped.
  if (bytes::LoadU32BE(bytes, 0) != 1 || bytes::LoadU32BE(bytes, 4) != 1) {
    r.error = ErrorNumber::UnsupportedVersion;
    return r;
  }
  try {
    r.data.assign(bytes.begin() + kDataFileHeaderSize, bytes.end());
  } catch (const std::bad_alloc&) {
    r.error = ErrorNumber::Internal;
    return r;
  }
  auto data = std::span<uint8_t>(r.data);
  // The check must use file order: count bytes 00 01 mean one entry here, but would mean 256 in
  // camera order.
  if (!LayoutFits(data, Order::File)) {
    r.data.clear();
    r.error = ErrorNumber::FileLoad;
    return r;
  }
  SwapData(data, Order::File);
  return r;
}

ValuesFileResult LoadValuesFile(ui::FileSystem& files, const std::string& path) {
  FileBytes file = ReadFilePrefix(files, path, kValuesFileSize);
  // Every read error is reported as FileLoad here, whereas LoadDataFile passes the reader's own
  // error on.
  if (file.error != ErrorNumber::None) return {ErrorNumber::FileLoad, {}};
  return DecodeValuesFile(file.bytes);
}

ErrorNumber SaveValuesFile(ui::FileSystem& files, const std::string& path,
                           const PersonalFunctionValues& values) {
  auto image = EncodeValuesFile(values);
  return ReplaceFileContents(files, path, image) ? ErrorNumber::None : ErrorNumber::FileSave;
}

DataFileResult LoadDataFile(ui::FileSystem& files, const std::string& path) {
  FileBytes file = ReadWholeFile(files, path, kMaxDataFileSize);
  if (file.error != ErrorNumber::None) return {file.error, {}};
  return DecodeDataFile(file.bytes);
}

ErrorNumber SaveDataFile(ui::FileSystem& files, const std::string& path,
                         const PersonalFunctionData& data) {
  DataFileEncoding enc = EncodeDataFile(data);
  if (enc.error != ErrorNumber::None) return enc.error;
  // A file that the reader would refuse is never written.
  if (enc.image.size() > kMaxDataFileSize) return ErrorNumber::FileSave;
  return ReplaceFileContents(files, path, enc.image) ? ErrorNumber::None : ErrorNumber::FileSave;
}

}  // namespace csu
