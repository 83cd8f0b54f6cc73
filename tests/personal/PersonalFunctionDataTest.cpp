/*
 * Checks the holder of a camera's function data. The tests build raw bytes with DataBuilder, hand
 * them to MakeData and then look at two things that must agree, the index of entries by function
 * number and the bytes themselves. Reads and writes go through the index, so an entry that it
 * leaves out stays in the buffer but cannot be reached. Copying and releasing must therefore renew
 * the buffer and the index together, while comparison and defaults work on the indexed entries.
 */
#include <gtest/gtest.h>

#include "personal/DataBuilder.h"
#include "personal/model/PersonalFunctionData.h"

namespace csu {
namespace {

using testing::DataBuilder;
using testing::Entry;
using testing::FullCameraData;

PersonalFunctionData Make(const std::vector<uint8_t>& bytes) {
  return PersonalFunctionData::MakeData(bytes);
}

// Value k of function n is expected to be 100 * n + k, so 2509 stands for value 9 of function 25,
// and a read from a neighbouring entry or position shows up at once.
TEST(PersonalFunctionData, FullDataIndexesEveryKnownFunction) {
  PersonalFunctionData d = Make(FullCameraData());
  for (uint16_t n : kDataFunctionNumbers) {
    ASSERT_TRUE(d.HasEntry(n)) << n;
    EXPECT_EQ(d.state(n), FunctionState::Checked);
    for (unsigned k = 1; k <= d.valueCount(n); ++k) EXPECT_EQ(d.value(n, k), 100 * n + k);
  }
  EXPECT_EQ(d.value(25, 10), std::nullopt);  // past the entry's own values
  EXPECT_FALSE(d.setValue(25, 10, 1));
  // Function 13 is not among the data functions, so a write to it is refused and no entry is
  // added.
  EXPECT_FALSE(d.HasEntry(13));
  EXPECT_FALSE(d.setState(13, FunctionState::Checked));
}

// Each entry here takes 16 bytes, 14 of header and 2 for its one value, after a 2-byte count. The
// entries start at 2, 18, 34, 50 and 66, and those at 2 and 66 end up in the index.
TEST(PersonalFunctionData, IndexSkipsForeignAndMismatchedEntriesButKeepsTheirBytes) {
  auto bytes = DataBuilder()
                   .Add({1, 1, 1, 1, {5}})
                   .Add({3, 4, 1, 1, {7}})    // numbers differ
                   .Add({12, 12, 1, 1, {9}})  // unknown function
                   .Add({2, 2, 0, 1, {240}})
                   .Add({2, 2, 1, 1, {16}})  // a later duplicate wins
                   .Build();
  PersonalFunctionData d = Make(bytes);
  EXPECT_TRUE(d.HasEntry(1));
  EXPECT_FALSE(d.HasEntry(3));
  EXPECT_FALSE(d.HasEntry(4));
  EXPECT_EQ(d.value(2, 1), 16);
  EXPECT_EQ(d.state(2), FunctionState::Checked);
  // Defaults are applied before the copy, so the byte comparison below covers both steps: neither
  // may write to an entry outside the index.
  d.ApplyDefaults();
  PersonalFunctionData copy;
  ASSERT_TRUE(PersonalFunctionData::AssignData(copy, d));
  // The mismatched, the foreign and the replaced entry (bytes 18 to 65) went through untouched.
  ASSERT_EQ(copy.size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin() + 18, bytes.begin() + 66, copy.bytes().begin() + 18));
  // The default of this value sets bits and clears none. 5 lies within 63, so the result is 63.
  EXPECT_EQ(copy.value(1, 1), 63 | 5);
}

TEST(PersonalFunctionData, CountZeroGivesABufferWithoutEntries) {
  PersonalFunctionData d = Make({0, 0});
  EXPECT_TRUE(d.HasBuffer());
  EXPECT_EQ(d.size(), 2u);
  for (uint16_t n : kDataFunctionNumbers) EXPECT_FALSE(d.HasEntry(n));
  d.ApplyDefaults();  // nothing to write
  EXPECT_EQ(d.bytes()[0], 0);
}

// Entries before the broken one stay usable and those after it are not reached, because the start
// of an entry follows from the lengths before it.
TEST(PersonalFunctionData, IndexStopsAtTheFirstEntryThatDoesNotFit) {
  // The last number of an Entry shifts its stored length. One value gives 16, and +2 claims 18
  // where 16 are left; -2 on an entry without values gives 12, less than the 14-byte header; -14
  // gives 0, with which a walk would never advance.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool hasFirst, hasSecond;
  } cases[] = {
      {"count past the end", DataBuilder().Add({1, 1, 1, 1, {5}}).Count(40).Build(), true, false},
      {"length past the end",
       DataBuilder().Add({1, 1, 1, 1, {5}}).Add({2, 2, 1, 1, {1}, 0, 3, 2}).Build(), true, false},
      {"length below the header",
       DataBuilder().Add({1, 1, 1, 1, {}, 0, 3, -2}).Add({2, 2, 1, 1, {1}}).Build(), false, false},
      {"length zero", DataBuilder().Add({1, 1, 1, 1, {}, 0, 3, -14}).Add({2, 2, 1, 1, {1}}).Build(),
       false, false},
      {"header cut short",
       [] {
         auto b = DataBuilder().Add({1, 1, 1, 1, {5}}).Add({2, 2, 1, 1, {1}}).Build();
         // Two 16-byte entries after the count make 34 bytes. Cutting 8 leaves 26, so the second
         // entry, which starts at 18, has only 8 of its 14 header bytes.
         b.resize(b.size() - 8);
         return b;
       }(),
       true, false},
      {"one byte", {1}, false, false},
      {"empty", {}, false, false},
  };
  for (const Case& c : cases) {
    PersonalFunctionData d = Make(c.bytes);
    EXPECT_EQ(d.HasEntry(1), c.hasFirst) << c.name;
    EXPECT_EQ(d.HasEntry(2), c.hasSecond) << c.name;
    d.ApplyDefaults();  // must stay inside the buffer (checked under the sanitizers)
    EXPECT_EQ(d.size(), c.bytes.size()) << c.name;
  }
}

TEST(PersonalFunctionData, AssignDataCopiesInPlaceOrReallocates) {
  PersonalFunctionData big = Make(FullCameraData());
  PersonalFunctionData small = Make(DataBuilder().Add({8, 8, 1, 0, {7}}).Build());
  // Taken before the assignment, as the unchanged address is the evidence that no new buffer was
  // allocated.
  const uint8_t* bigBuffer = big.bytes().data();

  ASSERT_TRUE(PersonalFunctionData::AssignData(big, small));
  EXPECT_EQ(big.bytes().data(), bigBuffer);  // reused
  EXPECT_EQ(big.size(), small.size());
  EXPECT_TRUE(big.HasEntry(8));
  EXPECT_FALSE(big.HasEntry(1));  // the index is rebuilt for the new data

  PersonalFunctionData full = Make(FullCameraData());
  ASSERT_TRUE(PersonalFunctionData::AssignData(small, full));
  EXPECT_EQ(small.size(), full.size());
  // Equal addresses would mean that both holders share one buffer, and a write to one would change
  // the other.
  EXPECT_NE(small.bytes().data(), full.bytes().data());
  EXPECT_TRUE(PersonalFunctionData::EqualData(small, full));
  // Independent: changing the copy leaves the source.
  small.setValue(25, 9, 4);
  EXPECT_EQ(full.value(25, 9), 2509);

  // Releasing must empty the index together with the buffer, or lookups would lead to bytes that
  // are gone.
  PersonalFunctionData empty;
  ASSERT_TRUE(PersonalFunctionData::AssignData(empty, full));
  EXPECT_TRUE(empty.HasBuffer());
  empty.ReleaseData();
  EXPECT_FALSE(empty.HasBuffer());
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_FALSE(empty.HasEntry(1));
}

TEST(PersonalFunctionData, EqualDataComparesOnlyFlagsAndMeaningfulValues) {
  auto entry = [](uint16_t number, std::vector<uint16_t> values, uint16_t spare = 0,
                  uint16_t type = 3) {
    return Entry{number, number, 1, 1, std::move(values), spare, type};
  };
  // The comma fold adds the entries from left to right, so their order in the buffer is that of
  // the arguments.
  auto data = [&](auto... entries) {
    DataBuilder b;
    (b.Add(entries), ...);
    return Make(b.Build());
  };
  // Function 6 has no values, so its flags are all that can differ in the "flags" case below.
  const auto base =
      data(entry(19, {1, 14}), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 1}), entry(6, {}));
  struct Case {
    const char* name;
    PersonalFunctionData other;
    bool equal;
  } cases[] = {
      {"same", data(entry(19, {1, 14}), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 1}), entry(6, {})),
       true},
      {"spare word",
       data(entry(19, {1, 14}, 9), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 1}), entry(6, {})), true},
      {"value type",
       data(entry(19, {1, 14}, 0, 5), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 1}), entry(6, {})),
       true},
      {"P.Fn-19 value 1",
       data(entry(19, {7, 14}), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 1}), entry(6, {})), true},
      {"foreign entry",
       data(entry(19, {1, 14}), entry(12, {3}), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 1}),
            entry(6, {})),
       true},
      {"P.Fn-19 value 2",
       data(entry(19, {1, 16}), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 1}), entry(6, {})), false},
      {"P.Fn-25 value 9",
       data(entry(19, {1, 14}), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 2}), entry(6, {})), false},
      {"flags",
       data(entry(19, {1, 14}), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 1}), Entry{6, 6, 0, 1, {}}),
       false},
      {"missing entry", data(entry(19, {1, 14}), entry(25, {16, 32, 4, 2, 255, 2, 0, 1, 1})),
       false},
      {"empty", PersonalFunctionData(), false},
  };
  for (const Case& c : cases) {
    // Both directions are checked, since a comparison that walks one side's entries would miss an
    // entry that only the other side has.
    EXPECT_EQ(PersonalFunctionData::EqualData(base, c.other), c.equal) << c.name;
    EXPECT_EQ(PersonalFunctionData::EqualData(c.other, base), c.equal) << c.name;
  }
  EXPECT_TRUE(PersonalFunctionData::EqualData(PersonalFunctionData(), PersonalFunctionData()));
}

// Every value starts as 0xFFFF, so a bit that the defaults do not write stays visible as 1. Value
// 1 of function 3 ends as 0xFF1F: bits 0xE0 were cleared and the others kept. Where the expected
// number is small, as 3 for function 8, the whole word is replaced.
TEST(PersonalFunctionData, DefaultsKeepUnnamedBitsOfEveryValue) {
  DataBuilder b;
  for (uint16_t n : kDataFunctionNumbers) {
    std::vector<uint16_t> values(testing::ValueCountOf(n), 0xFFFF);
    b.Add({n, n, 1, 1, values});
  }
  PersonalFunctionData d = Make(b.Build());
  d.ApplyDefaults();
  struct Case {
    uint16_t number;
    unsigned k;
    uint16_t expected;
  } cases[] = {
      {1, 1, 0xFFFF},  {2, 1, 0xFFFF},  {3, 1, 0xFF1F},  {4, 1, 0xFFA0},  {4, 2, 0xFF10},
      {5, 1, 0xFF70},  {5, 2, 0xFF08},  {8, 1, 3},       {19, 1, 0xFFFF}, {19, 2, 14},
      {20, 1, 10},     {23, 1, 96},     {23, 2, 256},    {23, 3, 32},     {25, 1, 0xFF13},
      {25, 2, 0xFF2F}, {25, 3, 0xFFE5}, {25, 4, 0xFFFB}, {25, 5, 255},    {25, 6, 2},
      {25, 7, 0},      {25, 8, 1},      {25, 9, 1},      {27, 1, 0xFFFB}, {30, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(d.value(c.number, c.k), c.expected) << c.number << "/" << c.k;
  for (uint16_t n : kDataFunctionNumbers) {
    // The entries were built with both flags at 1, so these zeros come from ApplyDefaults.
    EXPECT_EQ(d.active(n), 0) << n;
    EXPECT_EQ(d.registered(n), 0) << n;
  }
}

}  // namespace
}  // namespace csu
