// The memory stream's six functions as a host calls them, and the volume
// list parse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "camera/MemoryStream.h"
#include "camera/VolumeList.h"

namespace csu {
namespace {

class MemoryStreamTest : public ::testing::Test {
 protected:
  int32_t Write(const std::string& bytes) {
    int32_t length = static_cast<int32_t>(bytes.size());
    return s_->Write(s_->state, bytes.data(), &length, &error_);
  }
  std::string Read(int32_t length) {
    std::string out(length > 0 ? length : 0, '\0');
    const int32_t n = s_->Read(s_->state, out.data(), &length, &error_);
    EXPECT_EQ(n, length);
    out.resize(n > 0 ? n : 0);
    return out;
  }
  void Seek(uint16_t origin, int32_t offset) { s_->Seek(s_->state, origin, offset, &error_); }
  int32_t Tell() { return s_->Tell(s_->state, &error_); }

  std::unique_ptr<MemoryStream> stream_ = MemoryStream::Create(17);
  CsuMemoryStream* s_ = stream_->Stream();
  uint32_t error_ = 99;
};

TEST_F(MemoryStreamTest, IsBuiltAsTheHostExpects) {
  EXPECT_EQ(s_->reserved0, 0);
  EXPECT_EQ(s_->reserved1, 2);
  EXPECT_EQ(s_->mode, 1);
  EXPECT_EQ(s_->user, 0u);
  EXPECT_EQ(stream_->Capacity(), 17u);
  EXPECT_EQ(stream_->DataLength(), 0u);
  s_->Open(s_->state, 1, &error_);
  EXPECT_EQ(error_, 0u) << "every function clears errorOut first";
}

TEST_F(MemoryStreamTest, WriteGrowsTheBufferKeepingWhatWasWritten) {
  EXPECT_EQ(Write("0123456789"), 10);
  EXPECT_EQ(stream_->Capacity(), 17u);
  EXPECT_EQ(Write("abcdefghij"), 20);  // past the 17 bytes: regrown to position + length
  EXPECT_EQ(stream_->Capacity(), 20u);
  EXPECT_EQ(stream_->DataLength(), 20u);
  Seek(CSU_STREAM_SEEK_START, 5);
  EXPECT_EQ(Write("XY"), 7);
  EXPECT_EQ(stream_->DataLength(), 20u) << "rewriting inside keeps the data length";
  s_->Close(s_->state, &error_);
  EXPECT_EQ(Tell(), 0);
  EXPECT_EQ(Read(100), "01234XY789abcdefghij");
  EXPECT_EQ(error_, 0u);
}

TEST_F(MemoryStreamTest, SeekOriginsCountFromOne) {
  Write("0123456789");
  struct Case {
    uint16_t origin;
    int32_t offset;
    int32_t expected;
  };
  const Case cases[] = {
      {CSU_STREAM_SEEK_START, 4, 4},
      {CSU_STREAM_SEEK_CURRENT, 3, 7},
      {CSU_STREAM_SEEK_CURRENT, -2, 5},
      {CSU_STREAM_SEEK_END, 3, 7},  // data length - offset
      {CSU_STREAM_SEEK_END, -2, 12},
      {0, 6, 6},  // 0: from the start
      {9, 2, 2},
      {CSU_STREAM_SEEK_START, -5, 0},  // negative: 0
      {CSU_STREAM_SEEK_CURRENT, -50, 0},
      {CSU_STREAM_SEEK_END, 50, 0},
  };
  for (const Case& c : cases) {
    Seek(c.origin, c.offset);
    EXPECT_EQ(Tell(), c.expected) << "origin " << c.origin << " offset " << c.offset;
  }
}

TEST_F(MemoryStreamTest, SeekPastTheCapacityGrowsTheBufferZeroFilled) {
  Write("ab");
  Seek(CSU_STREAM_SEEK_START, 40);
  EXPECT_EQ(stream_->Capacity(), 41u);
  EXPECT_EQ(Tell(), 40);
  Write("z");
  Seek(CSU_STREAM_SEEK_START, 0);
  EXPECT_EQ(Read(100), std::string("ab") + std::string(38, '\0') + "z");
}

TEST_F(MemoryStreamTest, ReadStopsAtTheDataAndNeverPastIt) {
  Write("hello");
  Seek(CSU_STREAM_SEEK_START, 3);
  EXPECT_EQ(Read(10), "lo");
  EXPECT_EQ(Read(10), "");
  Seek(CSU_STREAM_SEEK_START, 12);  // past the data, inside the capacity
  EXPECT_EQ(Read(4), "");
  EXPECT_EQ(Tell(), 12);
  Seek(CSU_STREAM_SEEK_START, 0);
  EXPECT_EQ(Read(-3), "") << "a negative length reads nothing";
  EXPECT_EQ(Tell(), 0);
}

TEST_F(MemoryStreamTest, RefusesBuffersBeyondItsLimitAsIfMemoryRanOut) {
  Write("keep");
  Seek(CSU_STREAM_SEEK_START, static_cast<int32_t>(MemoryStream::kMaxCapacity));
  EXPECT_EQ(error_, 1u);
  EXPECT_EQ(Tell(), 4) << "the position stays";
  std::vector<char> big(1024);
  int32_t length = static_cast<int32_t>(MemoryStream::kMaxCapacity);
  EXPECT_EQ(s_->Write(s_->state, big.data(), &length, &error_), 0);
  EXPECT_EQ(error_, 1u);
  EXPECT_EQ(stream_->DataLength(), 4u);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

TEST(VolumeListTest, ParsesPackedEntries) {
  // count 3; "A": a=1 b=2 total 0x100 free 0x80; "": empty slot; "CF2".
  const auto data =
      Bytes({3, 0, 0, 0, 1, 0, 2, 0, 0, 1, 0, 0, 0x80, 0, 0, 0, 'A', 0, 0, 0,   0,   0,   0, 0,
             0, 0, 0, 0, 0, 0, 0, 5, 0, 6, 0, 1, 0,    0, 0, 1, 0,   0, 0, 'C', 'F', '2', 0});
  VolumeList list;
  ASSERT_TRUE(list.Parse(data.data(), data.size()));
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Entry(0)->a, 1);
  EXPECT_EQ(list.Entry(0)->b, 2);
  EXPECT_EQ(list.Entry(0)->totalSize, 0x100u);
  EXPECT_EQ(list.Entry(0)->freeSize, 0x80u);
  EXPECT_EQ(list.Entry(0)->name, "A");
  EXPECT_TRUE(list.Entry(1)->IsEmptySlot());
  EXPECT_EQ(list.Entry(1)->name, "");
  EXPECT_EQ(list.Entry(2)->name, "CF2");
  EXPECT_FALSE(list.Entry(2)->IsEmptySlot());
  EXPECT_EQ(list.Entry(3), nullptr);
}

TEST(VolumeListTest, CountZeroIsAnEmptyList) {
  const auto data = Bytes({0, 0, 0, 0});
  VolumeList list;
  EXPECT_TRUE(list.Parse(data.data(), data.size()));
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Entry(0), nullptr);
}

}  // namespace
}  // namespace csu
