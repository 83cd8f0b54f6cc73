/*
 * Tests the two file formats for function settings and the naming of new files. A values file is a
 * fixed run of 32-bit big-endian words; a data file is an 8-byte header followed by the camera's
 * buffer, turned to big-endian according to each entry's value type. Both begin with a kind word
 * and a version word, which decoding checks along with the sizes before it hands out settings.
 * Encoding and saving in turn refuse data that could not be read back.
 */
#include <gtest/gtest.h>

#include "camera/ByteOrder.h"
#include "files/SettingsFileIo.h"
#include "personal/DataBuilder.h"
#include "personal/model/PersonalFunctionFile.h"
#include "ui/system/FileSystem.h"
#include "ui/testing/MemoryFileSystem.h"

namespace csu {
namespace {

using testing::DataBuilder;
using testing::Entry;

// Makes an image in which each word after the 8-byte header holds its own byte offset, so a
// misplaced read gives a telling number. Sizes below 8 get no header, and a tail shorter than four
// bytes stays zero.
std::vector<uint8_t> ValuesFile(uint32_t kind, uint32_t version, size_t size) {
  std::vector<uint8_t> b(size);
  if (size >= 8) {
    bytes::StoreU32BE(b, 0, kind);
    bytes::StoreU32BE(b, 4, version);
  }
  for (size_t i = 8; i + 4 <= size; i += 4) bytes::StoreU32BE(b, i, static_cast<uint32_t>(i));
  return b;
}

// 352 bytes, or 88 words, are enough and more is allowed, but one byte less fails. A wrong kind or
// version gives a different error from a short file.
TEST(PersonalFunctionFile, ValuesFileSizesAndVersions) {
  struct Case {
    uint32_t kind, version;
    size_t size;
    ErrorNumber error;
  } cases[] = {
      {0, 1, 352, ErrorNumber::None},
      {0, 1, 400, ErrorNumber::None},
      {0, 1, 351, ErrorNumber::FileLoad},
      {0, 1, 0, ErrorNumber::FileLoad},
      {1, 1, 352, ErrorNumber::UnsupportedVersion},
      {0, 2, 352, ErrorNumber::UnsupportedVersion},
  };
  for (const Case& c : cases) {
    auto r = DecodeValuesFile(ValuesFile(c.kind, c.version, c.size));
    EXPECT_EQ(r.error, c.error) << c.kind << "/" << c.version << "/" << c.size;
    if (c.error == ErrorNumber::None) {
      // Word 87 is the last of the 88 and sits at byte 4 * 87 = 348, the number that ValuesFile
      // stored there.
      EXPECT_EQ(r.values.words[87], 348u);
    }
  }
}

// The first two words of v hold other numbers, and the encoder must write 0 and 1 in their place.
// Word 2 is 0x01020302, so the bytes from 8 on are 01, 02, 03 and 02.
TEST(PersonalFunctionFile, ValuesFileIsTheWordsBigEndianWithHeaderForced) {
  PersonalFunctionValues v;
  for (size_t i = 0; i < v.words.size(); ++i) v.words[i] = 0x01020300u + static_cast<uint32_t>(i);
  auto image = EncodeValuesFile(v);
  EXPECT_EQ(bytes::LoadU32BE(image, 0), 0u);
  EXPECT_EQ(bytes::LoadU32BE(image, 4), 1u);
  EXPECT_EQ(image[8], 0x01);
  EXPECT_EQ(image[11], 0x02);
  auto back = DecodeValuesFile(image);
  ASSERT_EQ(back.error, ErrorNumber::None);
  // Holds although words 0 and 1 of v differ from those in the file, so SameSettings has to leave
  // the header out.
  EXPECT_TRUE(back.values.SameSettings(v));
}

TEST(PersonalFunctionFile, ValuesFileKeepsTheFlagsOfFunctionNAtTheirOffsets) {
  // Registered flag of function N at 8 + 4N, active flag at 132 + 4N.
  PersonalFunctionValues v;
  v.setState(5, FunctionState::Checked);
  v.setState(25, FunctionState::Grey);
  auto image = EncodeValuesFile(v);
  // The loop covers both flag blocks and ends at 256, where the values begin. Function 5 is
  // checked and sets the words at 28 and 152; function 25 is grey and sets only the one at 108.
  for (size_t at = 8; at < 256; at += 4) {
    const bool set = at == 8 + 4 * 5 || at == 132 + 4 * 5 || at == 8 + 4 * 25;
    EXPECT_EQ(bytes::LoadU32BE(image, at), set ? 1u : 0u) << at;
  }
  auto back = DecodeValuesFile(image);
  EXPECT_EQ(back.values.state(5), FunctionState::Checked);
  EXPECT_EQ(back.values.state(25), FunctionState::Grey);
}

// Entries of 18, 18, 16 and 16 bytes follow the 2-byte count, 70 bytes in all. They start at 2,
// 20, 38 and 54 here and 8 bytes later in a file, at 10, 28, 46 and 62.
std::vector<uint8_t> SampleData() {
  return DataBuilder()
      .Add({4, 4, 1, 0, {0x1234, 0x5678}, 0xABCD, 3})
      .Add({5, 5, 1, 1, {0x1122, 0x3344}, 0, 5})  // 32-bit values
      .Add({6, 6, 0, 1, {0x0102}, 0, 9})          // not converted
      .Add({7, 8, 0, 1, {0x0A0B}, 0, 4})          // mismatched: converted all the same
      .Build();
}

TEST(PersonalFunctionFile, DataFileConvertsByValueType) {
  PersonalFunctionData d = PersonalFunctionData::MakeData(SampleData());
  DataFileEncoding enc = EncodeDataFile(d);
  ASSERT_EQ(enc.error, ErrorNumber::None);
  const std::vector<uint8_t>& f = enc.image;
  ASSERT_EQ(f.size(), d.size() + 8);
  // Kind 1 and version 1, then the entry count 4, which is already the first field of the camera's
  // buffer.
  const std::vector<uint8_t> header = {0, 0, 0, 1, 0, 0, 0, 1, 0, 4};
  EXPECT_TRUE(std::equal(header.begin(), header.end(), f.begin()));
  // First entry: header fields and 16-bit values big-endian.
  const std::vector<uint8_t> first = {0, 18,   0,    4, 0, 4,    0,    1,    0,
                                      0, 0xAB, 0xCD, 0, 3, 0x12, 0x34, 0x56, 0x78};
  EXPECT_TRUE(std::equal(first.begin(), first.end(), f.begin() + 10));
  // Second entry: the four value bytes 22 11 44 33 (LE words 0x33441122) as one BE word.
  const std::vector<uint8_t> second = {0x33, 0x44, 0x11, 0x22};
  EXPECT_TRUE(std::equal(second.begin(), second.end(), f.begin() + 28 + 14));
  // Third entry (type 9): the value keeps the camera's byte order.
  EXPECT_EQ(f[46 + 14], 0x02);
  EXPECT_EQ(f[46 + 15], 0x01);
  // And back to the very bytes of the camera.
  DataFileResult back = DecodeDataFile(f);
  ASSERT_EQ(back.error, ErrorNumber::None);
  // Holds only if both directions make the same choice for each value type, including type 9 and
  // the mismatched entry.
  EXPECT_EQ(back.data, SampleData());
  // The conversions in place agree with the encoders.
  std::vector<uint8_t> image = f;
  // Takes a whole image with its header; the camera's bytes are expected from offset 8 on.
  ASSERT_TRUE(FromFileOrder(image));
  EXPECT_TRUE(std::equal(image.begin() + 8, image.end(), SampleData().begin()));
  ASSERT_TRUE(ToFileOrder(image));
  EXPECT_EQ(image, f);
}

// Encodes camera data and stores the given kind over the first word. EXPECT is used because ASSERT
// needs a function that returns nothing.
std::vector<uint8_t> DataFile(const std::vector<uint8_t>& data, uint32_t kind = 1) {
  PersonalFunctionData d = PersonalFunctionData::MakeData(data);
  DataFileEncoding enc = EncodeDataFile(d);
  EXPECT_EQ(enc.error, ErrorNumber::None);
  bytes::StoreU32BE(enc.image, 0, kind);
  return enc.image;
}

TEST(PersonalFunctionFile, DataFileRefusesWhatDoesNotFit) {
  std::vector<uint8_t> good = DataFile(SampleData());
  // Copies the valid file and changes one 16-bit field: offset 8 is the entry count, offset 10 the
  // length of the first entry.
  auto withBE = [&](size_t at, uint16_t v) {
    auto b = good;
    bytes::StoreU16BE(b, at, v);
    return b;
  };
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
  // A first length of 19 instead of 18 moves the next entry from 28 to 29, where the bytes 18 and
  // 0 read as a length of 4608 in a file of 78 bytes. A length of 13 is one below the entry
  // header, and a count of 5 asks for an entry after the last.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    ErrorNumber error;
  } cases[] = {
      {"valid", good, ErrorNumber::None},
      {"trailing bytes kept",
       [&] {
         auto b = good;
         b.push_back(7);
         return b;
       }(),
       ErrorNumber::None},
      {"header only", cut(8), ErrorNumber::FileLoad},
      {"nine bytes", cut(9), ErrorNumber::FileLoad},
      {"short header", cut(5), ErrorNumber::FileLoad},
      {"count past the end", withBE(8, 5), ErrorNumber::FileLoad},
      {"length past the end", withBE(10, 19), ErrorNumber::FileLoad},
      {"length below the header", withBE(10, 13), ErrorNumber::FileLoad},
      {"last entry cut", cut(good.size() - 1), ErrorNumber::FileLoad},
      {"kind-1 file", ValuesFile(0, 1, 352), ErrorNumber::UnsupportedVersion},
      {"version 2",
       [&] {
         auto b = good;
         bytes::StoreU32BE(b, 4, 2);
         return b;
       }(),
       ErrorNumber::UnsupportedVersion},
  };
  for (const Case& c : cases) {
    DataFileResult r = DecodeDataFile(c.file);
    EXPECT_EQ(r.error, c.error) << c.name;
    // A refused file must not hand out the part that was read before the error.
    if (c.error != ErrorNumber::None) {
      EXPECT_TRUE(r.data.empty()) << c.name;
    }
  }
  // A kind-4 file is no kind-1 file either.
  auto big = DataFile(testing::FullCameraData());
  // The file has to be long enough for a values file, or the refusal could come from its size and
  // not from its kind.
  ASSERT_GE(big.size(), kValuesFileSize);
  EXPECT_EQ(DecodeValuesFile(big).error, ErrorNumber::UnsupportedVersion);
}

TEST(PersonalFunctionFile, DataThatCannotBeReadBackIsNotSaved) {
  // The count announces three entries where there is one.
  auto broken = DataBuilder().Add({1, 1, 1, 1, {5}}).Count(3).Build();
  EXPECT_EQ(EncodeDataFile(PersonalFunctionData::MakeData(broken)).error, ErrorNumber::FileSave);
  EXPECT_EQ(EncodeDataFile(PersonalFunctionData::MakeData({0, 0})).error, ErrorNumber::None);
  // The largest file the reader takes is saved; one byte more is not.
  ui::MemoryFileSystem files;
  // The count is 0 and the rest are trailing bytes, which the reader accepts. With the header
  // added, the file is exactly at the limit.
  std::vector<uint8_t> largest(kMaxDataFileSize - kDataFileHeaderSize, 0);  // no entries
  EXPECT_EQ(SaveDataFile(files, "/d/a.pfd", PersonalFunctionData::MakeData(largest)),
            ErrorNumber::None);
  EXPECT_EQ(LoadDataFile(files, "/d/a.pfd").error, ErrorNumber::None);
  largest.push_back(0);
  EXPECT_EQ(SaveDataFile(files, "/d/b.pfd", PersonalFunctionData::MakeData(largest)),
            ErrorNumber::FileSave);
  EXPECT_FALSE(files.Exists("/d/b.pfd"));
}

TEST(DefaultSaveName, FirstFreeUntitledUpTo999) {
  // Stands for a folder that holds Untitled and then Untitled(2) up to Untitled(upTo); 0 means
  // that none exists.
  auto existing = [](int upTo) {
    return [upTo](const std::string& path) {
      if (path == "/d/Untitled.cps") return upTo >= 1;
      for (int k = 2; k <= upTo; ++k)
        if (path == "/d/Untitled(" + std::to_string(k) + ").cps") return true;
      return false;
    };
  };
  EXPECT_EQ(DefaultSaveName("/d", "Untitled", "cps", existing(0)), "Untitled");
  EXPECT_EQ(DefaultSaveName("/d", "Untitled", "cps", existing(2)), "Untitled(3)");
  EXPECT_EQ(DefaultSaveName("/d", "Untitled", "cps", existing(998)), "Untitled(999)");
  // 999 is the last number tried, so once it is taken there is no proposal.
  EXPECT_EQ(DefaultSaveName("/d", "Untitled", "cps", existing(999)), std::nullopt);
  // A gap is not searched past: Untitled(2) missing gives it even if (3) exists.
  auto gap = [](const std::string& p) {
    return p == "/d/Untitled.pfd" || p == "/d/Untitled(3).pfd";
  };
  EXPECT_EQ(DefaultSaveName("/d", "Untitled", "pfd", gap), "Untitled(2)");
}

}  // namespace
}  // namespace csu
