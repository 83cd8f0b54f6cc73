/*
 * Checks the byte layout of a white-balance record, the cutting of captions and the decoding of
 * .wbd files. Records are little-endian with 16-bit values, while files are big-endian with 32-bit
 * values of which the low half counts. Decoding works on plain byte vectors, so no file system is
 * involved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "camera/ByteOrder.h"
#include "whitebalance/model/WhiteBalanceFile.h"
#include "whitebalance/model/WhiteBalanceRecord.h"

namespace csu {
namespace {

TEST(WhiteBalanceRecord, BytesAndCaption) {
  // The slot number is at byte 0, the on-camera flag at 4, the 32-byte caption at 8 and the 24
  // values from 40, the last one at 40 + 2 * 23 = 86.
  WhiteBalanceBytes b{};
  bytes::StoreU32LE(b, 0, 2);
  bytes::StoreU32LE(b, 4, 1);
  std::memcpy(b.data() + 8, "Studio", 6);
  for (size_t i = 0; i < 24; ++i)
    bytes::StoreU16LE(b, 40 + 2 * i, static_cast<uint16_t>(0x100 + i));
  WhiteBalanceRecord r = WhiteBalanceRecord::FromBytes(b);
  EXPECT_EQ(r.slotNumber, 2u);
  EXPECT_EQ(r.onCamera, 1u);
  EXPECT_EQ(r.Caption(), "Studio");
  EXPECT_EQ(r.data[23], 0x117);
  EXPECT_EQ(r.ToBytes(), b);

  r.SetCaption(std::string(40, 'x'));
  EXPECT_EQ(r.Caption(), std::string(31, 'x'));
  // At most 31 bytes of text are kept so that the last of the 32 stays a NUL.
  EXPECT_EQ(r.caption[31], '\0');
  // A caption field without NUL is read within its 32 bytes only.
  std::memset(b.data() + 8, 'y', 32);
  EXPECT_EQ(WhiteBalanceRecord::FromBytes(b).Caption(), std::string(32, 'y'));
  EXPECT_EQ(WhiteBalanceSlotCode(3), 12);
}

TEST(WhiteBalanceRecord, CaptionsAreCutToThirtyOneBytesBetweenCharacters) {
  const std::string a30(30, 'a');
  // A character is kept whole or dropped whole. The euro sign takes three bytes: after 29 letters
  // it would end at 32 and goes, after 28 it ends at exactly 31 and stays, and the "z" behind it
  // is cut.
  struct Case {
    std::string text;
    std::string kept;
  } cases[] = {
      {std::string(31, 'a'), std::string(31, 'a')},
      {a30 + "\xC3\xA9", a30},         // "é" would end at byte 32
      {a30 + "b\xC3\xA9", a30 + "b"},  // exactly 31 before it
      {std::string(29, 'a') + "\xE2\x82\xAC", std::string(29, 'a')},
      {std::string(28, 'a') + "\xE2\x82\xACz", std::string(28, 'a') + "\xE2\x82\xAC"},
      {std::string(40, '\x80'), std::string(31, '\x80')},  // malformed bytes count one each
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WhiteBalanceRecord::CaptionPrefix(c.text), c.kept) << c.text;
    WhiteBalanceRecord r;
    r.SetCaption(c.text);
    EXPECT_EQ(r.Caption(), c.kept);
  }
}

std::vector<uint8_t> WbdFile(uint32_t version, size_t size) {
  std::vector<uint8_t> b(size);
  if (size >= 4) bytes::StoreU32BE(b, 0, version);
  // Writes only values that fit whole: at 99 bytes, value 22 ends at 96 and value 23 would end at
  // 100, so it is left out.
  for (size_t i = 0; i < 24 && 8 + 4 * i <= size; ++i)
    bytes::StoreU32BE(b, 4 + 4 * i, 0xABCD0000u + i);
  return b;
}

TEST(WhiteBalanceFile, SizesVersionsAndLowHalves) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ErrorNumber error;
  } cases[] = {
      {"100 bytes", WbdFile(1, 100), ErrorNumber::None},
      {"120 bytes", WbdFile(1, 120), ErrorNumber::None},
      {"99 bytes", WbdFile(1, 99), ErrorNumber::FileLoad},
      {"empty", {}, ErrorNumber::FileLoad},
      {"version 2", WbdFile(2, 100), ErrorNumber::UnsupportedVersion},
      {"version 0", WbdFile(0, 100), ErrorNumber::UnsupportedVersion},
  };
  for (const Case& c : cases) {
    WhiteBalanceFileResult r = DecodeWhiteBalanceFile(c.bytes);
    EXPECT_EQ(r.error, c.error) << c.name;
    // The data is compared only after a successful decode; for the failures the error number alone
    // is checked.
    if (c.error == ErrorNumber::None) {
      for (size_t i = 0; i < 24; ++i) EXPECT_EQ(r.data[i], i) << c.name;  // high halves dropped
    }
  }
}

}  // namespace
}  // namespace csu
