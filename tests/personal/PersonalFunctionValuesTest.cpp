/*
 * Pins down the numbers that function settings are made of: which functions each kind has, where
 * their flags and values lie, which codes the choices stand for and what the defaults write. The
 * settings appear in two layouts, PersonalFunctionValues with a 32-bit word per item and the
 * camera's packed record; UnpackRecord and PackRecord convert between them. The two directions
 * treat odd flags differently and packing narrows values to 16 bits, so a round trip need not give
 * back what went in.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "camera/ByteOrder.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionCodes.h"
#include "personal/model/PersonalFunctionRecord.h"
#include "personal/model/PersonalFunctionValues.h"

namespace csu {
namespace {

// The prefix, such as "(P.Fn-04) ", is ten characters long. SummaryTitle drops the bracket but
// keeps the space after it.
TEST(PersonalFunctionCatalogue, KindsHaveTheirFunctionsAndTitlesCarryTheirNumber) {
  int kind1 = 0, kind4 = 0;
  for (const PersonalFunctionInfo& f : PersonalFunctionCatalogue()) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "(P.Fn-%02u) ", f.number);
    EXPECT_EQ(f.title.substr(0, 10), prefix) << f.number;
    EXPECT_EQ(SummaryTitle(f.title).substr(0, 1), " ");
    // Has is true or false, so each sum counts the functions of one kind.
    kind1 += Kind1FunctionModel().Has(f.number);
    kind4 += Kind4FunctionModel().Has(f.number);
  }
  EXPECT_EQ(kind1, 24);
  EXPECT_EQ(kind4, 25);
  for (unsigned unused : {0u, 11u, 12u, 22u, 26u, 29u, 32u}) {
    EXPECT_EQ(FindPersonalFunction(unused), nullptr) << unused;
    EXPECT_FALSE(Kind1FunctionModel().Has(unused));
  }
  // Functions 13 and 30 tell the kinds apart: 13 belongs to kind 1 alone, 30 to kind 4 alone.
  EXPECT_TRUE(Kind1FunctionModel().Has(13));
  EXPECT_FALSE(Kind4FunctionModel().Has(13));
  EXPECT_FALSE(Kind1FunctionModel().Has(30));
  // The holder's index lists exactly the kind-4 functions, in order.
  int previous = 0;
  for (uint16_t n : kDataFunctionNumbers) {
    EXPECT_TRUE(Kind4FunctionModel().Has(n)) << n;
    // Strictly greater, so a repeated number fails as well as a wrong order.
    EXPECT_GT(n, previous);
    previous = n;
  }
  EXPECT_EQ(SummaryTitle("no bracket"), "no bracket");
}

// A function counts as registered only with a flag of exactly 1. An active flag of 1 then means
// checked and 0 means grey, while 2 makes the state empty again.
TEST(FunctionState, OnlyFlagsEqualToOneCount) {
  struct Case {
    uint32_t registered, active;
    FunctionState state;
  } cases[] = {
      {0, 0, FunctionState::Empty}, {0, 1, FunctionState::Empty}, {1, 1, FunctionState::Checked},
      {1, 0, FunctionState::Grey},  {1, 2, FunctionState::Empty}, {2, 1, FunctionState::Empty},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FunctionStateFromFlags(c.registered, c.active), c.state) << c.registered << c.active;
  for (FunctionState s : {FunctionState::Empty, FunctionState::Checked, FunctionState::Grey}) {
    FunctionFlags f = FlagsFromFunctionState(s);
    EXPECT_EQ(FunctionStateFromFlags(f.registered, f.active), s);
  }
}

// Value k lies at byte 66 + 2 * (k - 1), low byte first, so value 1 is at 66 and value 24 at 112.
// The numbers 0x1001 to 0x1018 all differ, so swapped positions show.
PersonalFunctionRecord RecordWithDistinctValues() {
  PersonalFunctionRecord r{};
  for (unsigned k = 1; k <= 24; ++k)
    bytes::StoreU16LE(r, 66 + 2 * (k - 1), static_cast<uint16_t>(0x1000 + k));
  return r;
}

// For function 4 this means words 6 and 37 of the values and bytes 10 and 11 of the record.
TEST(PersonalFunctionFlags, FunctionNSitsAtWordNPlus2AndRecordByte2Plus2N) {
  // The flags of function N: words N + 2 and N + 33, record bytes 2 + 2N and
  // 3 + 2N. Slot 0 belongs to no function.
  for (unsigned n : {1u, 4u, 5u, 19u, 25u, 28u, 30u}) {
    PersonalFunctionValues v;
    // Grey sets the registered flag alone and Checked adds the active one, so each step shows
    // where one flag lies.
    v.setState(n, FunctionState::Grey);
    EXPECT_EQ(v.words[n + 2], 1u) << n;
    EXPECT_EQ(v.words[n + 33], 0u) << n;
    v.setState(n, FunctionState::Checked);
    EXPECT_EQ(v.words[n + 33], 1u) << n;
    PersonalFunctionRecord r = PackRecord(v);
    // Bytes 2 to 63 hold 31 slots of two flags each, and those of the other slots have to stay 0.
    for (size_t i = 2; i < 64; ++i)
      EXPECT_EQ(r[i], i == 2 + 2 * n || i == 3 + 2 * n ? 1 : 0) << n << " byte " << i;

    // The same positions are now set by hand and not by PackRecord, so that one mistake made in
    // both conversions cannot hide.
    PersonalFunctionRecord camera{};
    camera[2 + 2 * n] = 1;
    EXPECT_EQ(UnpackRecord(camera).state(n), FunctionState::Grey) << n;
    camera[3 + 2 * n] = 1;
    EXPECT_EQ(UnpackRecord(camera).state(n), FunctionState::Checked) << n;
    // The slot before must stay empty, which catches an index that is off by one.
    EXPECT_EQ(UnpackRecord(camera).state(n - 1), FunctionState::Empty) << n;
  }
}

// Unpacking turns a nonzero flag byte into 1, so 2 and 0xFF both read as set. This matters because
// a state accepts only flags equal to 1.
TEST(PersonalFunctionRecord, UnpackReadsFlagsAsSetWhenNonzeroAndValuesByPosition) {
  PersonalFunctionRecord r = RecordWithDistinctValues();
  bytes::StoreU16LE(r, 0, 0xBEEF);  // whatever the length words hold
  r[2 + 2 * 4] = 2;                 // P.Fn-04 registered, flag byte 2
  r[3 + 2 * 4] = 1;
  r[2 + 2 * 30] = 0xFF;  // the last slot
  r[2 + 2 * 1] = 1;      // P.Fn-01 registered, not active
  r[2] = 1;              // slot 0, no function's
  PersonalFunctionValues v = UnpackRecord(r);
  // Words 0 and 1 get the kind and version of a values file, whatever the first bytes of the
  // record hold.
  EXPECT_EQ(v.words[0], 0u);
  EXPECT_EQ(v.words[1], 1u);
  EXPECT_EQ(v.words[2], 1u);  // slot 0 is carried as it came
  EXPECT_EQ(v.state(4), FunctionState::Checked);
  EXPECT_EQ(v.registered(30), 1u);
  EXPECT_EQ(v.active(30), 0u);
  EXPECT_EQ(v.state(1), FunctionState::Grey);
  EXPECT_EQ(v.registered(5), 0u);
  // Value k is word 63 + k, so the values fill words 64 to 87.
  for (unsigned k = 1; k <= 24; ++k) EXPECT_EQ(v.words[63 + k], 0x1000u + k) << k;
  // The flag that read as 2 goes back as 1.
  PersonalFunctionRecord back = PackRecord(v);
  EXPECT_EQ(back[2 + 2 * 4], 1);
  EXPECT_EQ(back[2 + 2 * 30], 1);
  EXPECT_EQ(back[2], 1);
}

// Packing is stricter than unpacking: a flag word other than 1 becomes 0, and each flag is judged
// by itself. Function 6 with the flags 2 and 1 therefore gives the bytes 0 and 1.
TEST(PersonalFunctionRecord, PackWritesOnlyFlagsOfOneAndLowHalvesOfValues) {
  PersonalFunctionValues v;
  v.words[0] = 77;  // header words never reach the record
  v.words[1] = 78;
  v.registered(5) = 1;
  v.active(5) = 2;  // not 1: packs as 0 and shows empty
  v.registered(6) = 2;
  v.active(6) = 1;
  v.value(1) = 0x12345678;  // above 65535: the high half is lost
  v.value(24) = 65535;
  PersonalFunctionRecord r = PackRecord(v);
  EXPECT_EQ(v.state(5), FunctionState::Empty);
  EXPECT_EQ(r[2 + 2 * 5], 1);
  EXPECT_EQ(r[3 + 2 * 5], 0);
  EXPECT_EQ(r[2 + 2 * 6], 0);
  EXPECT_EQ(r[3 + 2 * 6], 1);
  EXPECT_EQ(bytes::LoadU16LE(r, 66), 0x5678);
  EXPECT_EQ(bytes::LoadU16LE(r, 112), 65535);
  EXPECT_EQ(bytes::LoadU16LE(r, 0), 0);  // the port writes the length words
  EXPECT_EQ(bytes::LoadU16LE(r, 64), 0);
  // The high half does not return: 0x12345678 comes back as 0x5678.
  EXPECT_EQ(UnpackRecord(r).value(1), 0x5678u);
  // Distinct values survive a full round trip.
  PersonalFunctionRecord distinct = RecordWithDistinctValues();
  // The whole record can be equal because its length words are 0 and its values fit in 16 bits.
  EXPECT_EQ(PackRecord(UnpackRecord(distinct)), distinct);
}

// Each value is run from all zeros and from all ones; the bits that agree in both results are
// those the defaults write. Value 15 gives 0x10 and 0xFFFFFF13, so bits 0xFC are written and the
// rest kept. Value 8 gives 3 both times, so the whole word is replaced.
TEST(PersonalFunctionDefaults, Kind1WritesOnlyTheBitsOfEachEncoding) {
  struct Case {
    unsigned k;
    uint32_t fromZero, fromOnes;
  } cases[] = {
      {1, 63, 0xFFFFFFFF},
      {2, 240, 0xFFFFFFFF},
      {3, 16, 0xFFFFFF1F},
      {4, 168, 0xFFFFFFA8},
      {5, 16, 0xFFFFFF10},
      {6, 112, 0xFFFFFF70},
      {7, 8, 0xFFFFFF08},
      {8, 3, 3},
      {9, 4, 4},
      {10, 14, 14},
      {11, 21, 21},
      {12, 96, 0xFFFF0060},
      {13, 256, 0xFFFF0100},
      {14, 32, 0xFFFF0020},
      {15, 16, 0xFFFFFF13},
      {16, 32, 0xFFFFFF2F},
      {17, 4, 0xFFFFFFE4},
      {18, 2, 0xFFFFFFFB},
      {19, 255, 255},
      {20, 2, 2},
      {21, 0, 0},
      {22, 1, 1},
      {23, 1, 1},
      {24, 2, 0xFFFFFFFB},
  };
  PersonalFunctionValues zero, ones;
  ones.words.fill(0xFFFFFFFF);
  ApplyDefaults(zero);
  ApplyDefaults(ones);
  for (const Case& c : cases) {
    EXPECT_EQ(zero.value(c.k), c.fromZero) << "value " << c.k;
    EXPECT_EQ(ones.value(c.k), c.fromOnes) << "value " << c.k;
  }
  // Only flags of kind-1 functions are cleared. Slots 11, 12, 22, 26, 29 and 30 are not among them
  // and keep their ones.
  for (unsigned n = 1; n <= 30; ++n) {
    const bool kind1 = Kind1FunctionModel().Has(n);
    EXPECT_EQ(ones.registered(n), kind1 ? 0u : 0xFFFFFFFFu) << n;
    EXPECT_EQ(ones.active(n), kind1 ? 0u : 0xFFFFFFFFu) << n;
  }
}

// The size and both ends pin each list. The two lists of maximum shutter speeds are equally long
// but start one stop apart, which is 8 codes: 1/500 is 128 and 1/250 is 120.
TEST(PersonalFunctionCodes, ListsKeepTheirLengthsOrderAndOwnCodes) {
  struct Case {
    const char* name;
    std::span<const CodeChoice> list;
    size_t size;
    CodeChoice first, last;
  } cases[] = {
      {"max shutter 1",
       Kind1FunctionModel().maxShutterSpeeds,
       21,
       {"1/500", 128},
       {"1/16000", 168}},
      {"max shutter 4", Kind4FunctionModel().maxShutterSpeeds, 21, {"1/250", 120}, {"1/8000", 160}},
      {"min shutter", MinShutterSpeeds(), 38, {"30\"", 16}, {"1/60", 104}},
      {"max aperture", MaxApertures(), 44, {"1.4", 16}, {"91", 112}},
      {"min aperture", MinApertures(), 44, {"1.0", 8}, {"72", 107}},
      {"high speed", HighSpeedCodes(), 5, {"8", 4}, {"4", 12}},
      {"low speed", LowSpeedCodes(), 3, {"3", 14}, {"1", 18}},
      {"dial", DialChoices(), 3, {"Main Dial only", 2}, {"Both dials", 6}},
      {"enlargement",
       EnlargementChoices(),
       2,
       {"Shows from image center", 0},
       {"Shows from last enlarged part", 1}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.list.size(), c.size) << c.name;
    EXPECT_EQ(c.list.front().text, c.first.text) << c.name;
    EXPECT_EQ(c.list.front().code, c.first.code) << c.name;
    EXPECT_EQ(c.list.back().text, c.last.text) << c.name;
    EXPECT_EQ(c.list.back().code, c.last.code) << c.name;
  }
  // 3.0 s comes before 3.2 s although its code is lower only by one.
  EXPECT_EQ(MinShutterSpeeds()[10].text, "3.0\"");
  EXPECT_EQ(MinShutterSpeeds()[11].text, "3.2\"");
  // Equal texts, different codes in the two aperture lists.
  EXPECT_EQ(MaxApertures()[*FindCode(MaxApertures(), 21)].text, "1.8");
  EXPECT_EQ(MinApertures()[*FindCode(MinApertures(), 20)].text, "1.8");
  // Continuous speeds: code = 20 - 2 x the number shown.
  for (auto list : {HighSpeedCodes(), LowSpeedCodes()})
    for (const CodeChoice& c : list) EXPECT_EQ(c.code, 20 - 2 * std::stoi(std::string(c.text)));
  EXPECT_EQ(TimerSecondsFromValue(TimerValueFromSeconds(3600)), 3600u);
  // Shifted down by four bits, 0x1FFF0 would be 0x1FFF; the seconds are held to 0xFFF.
  EXPECT_EQ(TimerSecondsFromValue(0x1FFF0), 0xFFFu);
}

TEST(PersonalFunctionCodes, ClearSettingsMatchOnTheirOwnBits) {
  // A drive mode of 4 with a high bit set still finds single-frame.
  auto drive1 = Kind1FunctionModel().ClearChoices(ClearSetting::DriveMode);
  auto mask1 = Kind1FunctionModel().ClearMask(ClearSetting::DriveMode);
  EXPECT_EQ(drive1.size(), 5u);
  // The 0u is the position of the first choice and not a sign of failure; a missing code gives an
  // empty optional.
  EXPECT_EQ(FindCode(drive1, 0x84, mask1), 0u);
  auto drive4 = Kind4FunctionModel().ClearChoices(ClearSetting::DriveMode);
  EXPECT_EQ(drive4.size(), 4u);
  // Kind 4 has no choice for code 1, so a code must be looked up in the list of its own kind.
  EXPECT_FALSE(FindCode(drive4, 1, Kind4FunctionModel().ClearMask(ClearSetting::DriveMode)));
  EXPECT_EQ(Kind4FunctionModel().ClearChoices(ClearSetting::ShootingMode)[1].text,
            "Shutter-priority AE");
  auto wb = Kind1FunctionModel().ClearChoices(ClearSetting::WhiteBalance);
  ASSERT_EQ(wb.size(), 12u);
  EXPECT_EQ(wb[2].text, "Shade");
  EXPECT_EQ(wb[2].code, 8);
  EXPECT_EQ(wb[11].code, kWhiteBalancePc3);
  // Rows 5 to 9 compare the whole value.
  EXPECT_FALSE(FindCode(Kind1FunctionModel().ClearChoices(ClearSetting::FocusingPoint), 0x1FF,
                        Kind1FunctionModel().ClearMask(ClearSetting::FocusingPoint)));
  EXPECT_EQ(ParameterSetCode(3), 8);
  // 0xABCD without bits 0xF0 is 0xAB0D, and 0x123 has 0x20 within them. Bits of the new value
  // outside the mask are dropped.
  EXPECT_EQ(ReplaceBits(0xABCD, 0xF0, 0x123), 0xAB2Du);
}

}  // namespace
}  // namespace csu
