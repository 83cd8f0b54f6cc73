#include "whitebalance/model/WhiteBalanceRecord.h"

#include <cstring>

#include "camera/ByteOrder.h"
#include "ui/graphics/Utf8.h"

namespace csu {
namespace {
constexpr size_t kCaptionOffset = 8;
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
  return std::string(caption.data(), strnlen(caption.data(), kCaptionSize));
}

std::string_view WhiteBalanceRecord::CaptionPrefix(std::string_view text) {
  if (text.size() <= kMaxCaptionLength) return text;
  ui::Utf8Decoder decoder(text);
  size_t end = 0;
  char32_t c = 0;
  while (decoder.Next(c) && decoder.Offset() <= kMaxCaptionLength) end = decoder.Offset();
  return text.substr(0, end);
}

void WhiteBalanceRecord::SetCaption(std::string_view text) {
  caption.fill('\0');
  const std::string_view kept = CaptionPrefix(text);
  std::memcpy(caption.data(), kept.data(), kept.size());
}

}  // namespace csu
