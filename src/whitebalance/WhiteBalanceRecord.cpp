#include "whitebalance/WhiteBalanceRecord.h"

#include <cstring>

#include "entry/ByteOrder.h"

namespace csu {
namespace {
constexpr size_t kCaptionOffset = 8;
// 8 + 32 caption bytes; the 24 two-byte words then end at 40 + 48 = 88.
constexpr size_t kDataOffset = 40;
}  // namespace

WhiteBalanceRecord WhiteBalanceRecord::FromBytes(const WhiteBalanceBytes& b) {
  WhiteBalanceRecord r;
  r.slotNumber = bytes::LoadU32LE(b, 0);
  r.onCamera = bytes::LoadU32LE(b, 4);
  std::memcpy(r.caption.data(), b.data() + kCaptionOffset, kCaptionSize);
  for (size_t i = 0; i < kDataWords; ++i) r.data[i] = bytes::LoadU16LE(b, kDataOffset + 2 * i);
  return r;
}

WhiteBalanceBytes WhiteBalanceRecord::ToBytes() const {
  WhiteBalanceBytes b{};
  bytes::StoreU32LE(b, 0, slotNumber);
  bytes::StoreU32LE(b, 4, onCamera);
  std::memcpy(b.data() + kCaptionOffset, caption.data(), kCaptionSize);
  for (size_t i = 0; i < kDataWords; ++i) bytes::StoreU16LE(b, kDataOffset + 2 * i, data[i]);
  return b;
}

std::string WhiteBalanceRecord::Caption() const {
  // strnlen stops at the field's end, since bytes from the camera may fill it without a NUL.
  return std::string(caption.data(), strnlen(caption.data(), kCaptionSize));
}

void WhiteBalanceRecord::SetCaption(std::string_view text) {
  caption.fill('\0');
  const size_t n = text.size() < kMaxCaptionLength ? text.size() : kMaxCaptionLength;
  std::memcpy(caption.data(), text.data(), n);
}

}  // namespace csu
