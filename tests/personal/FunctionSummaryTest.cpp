/*
 * Checks the text that describes personal functions, one line for each registered function, and
 * the numbered values behind it. Tests fill a function set, either over kind-1 values or over
 * kind-4 data built in memory, turn a function's stored numbers into shown texts with
 * ShownFromValues, and pass those to ComposeFunctionLine or ComposeFunctionLines. Expected strings
 * are compared to the exact space, so a wording or spacing change in the string table fails here.
 * The last two tests leave the text aside and pin down value numbering, refusals, number parsing
 * and list selection.
 */
#include <gtest/gtest.h>

#include <string>

#include "personal/DataBuilder.h"
#include "personal/PersonalFunctionResources.h"
#include "personal/model/FunctionSet.h"
#include "personal/model/FunctionSummary.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionValues.h"

namespace csu {
namespace {

using testing::DataBuilder;

// The summary takes its pieces from the string table.
class FunctionSummary : public ::testing::Test {
 protected:
  // gtest calls this before each test of the fixture, so registering has to bear being repeated
  // within one process.
  void SetUp() override { RegisterPersonalFunctionResources(); }
};

// A kind-1 set with one function registered in the given state and values.
struct Kind1 {
  PersonalFunctionValues values;
  // The set writes through to values, so values must stay declared above it to be constructed
  // first.
  ValuesFunctionSet set{values};
  // Setting the state is what registers the function. The values then go in as 1, 2, 3 in list
  // order, and a shorter list leaves the later ones untouched.
  Kind1& With(unsigned n, FunctionState s, std::initializer_list<uint32_t> v = {}) {
    set.SetState(n, s);
    unsigned k = 1;
    for (uint32_t x : v) set.SetValue(n, k++, x);
    return *this;
  }
  std::string Line(unsigned n) const { return ComposeFunctionLine(n, ShownFromValues(n, set)); }
};

TEST_F(FunctionSummary, LinesReadAsTheCombinationPageWritesThem) {
  Kind1 k;
  // Registered out of numeric order on purpose, so the joined text below proves the sorting. For
  // functions 1 and 2 a set bit keeps a mode usable and the clear bits are listed: 0x3F & ~0x20
  // leaves 0x1F, which names Program AE alone. The digit after the function number is 1 for
  // Checked and 0 for Grey.
  k.With(4, FunctionState::Checked, {160, 104})
      .With(2, FunctionState::Grey, {0x20})
      .With(1, FunctionState::Checked, {0x3F & ~0x20})
      .With(6, FunctionState::Grey)
      .With(27, FunctionState::Checked, {6})
      .With(20, FunctionState::Checked, {7});
  EXPECT_EQ(k.Line(4),
            "P.Fn-04-1   Sets the maximum and minimum shutter speeds to be used  Maximum:1/8000  "
            "Minimum:1/60");
  // Nothing separates the title from "Cannot use"; commas before the last two, " and " between.
  EXPECT_EQ(
      k.Line(2),
      "P.Fn-02-0   Disables the metering modesCannot use   Partial Metering,Spot Metering and "
      "Center-Weighted Average Metering");
  // A single name stands alone.
  EXPECT_EQ(k.Line(1), "P.Fn-01-1   Disables the shooting modesCannot use   Program AE");
  // A function without values ends right after its title, with no trailing spaces.
  EXPECT_EQ(k.Line(6), "P.Fn-06-0   Registers and switches the shooting mode and metering mode");
  EXPECT_EQ(k.Line(27),
            "P.Fn-27-1   Enables the electronic dial's function to be used in the reverse "
            "direction  Both dials");
  EXPECT_EQ(k.Line(20),
            "P.Fn-20-1   Limits the number of shots during continuous shooting  No. Frames for "
            "Continuous Shooting:7");
  EXPECT_EQ(k.Line(3), "");  // not registered

  // Lines come in ascending function number, and the last one also ends in a line break.
  EXPECT_EQ(ComposeFunctionLines(k.set), k.Line(1) + "\r\n" + k.Line(2) + "\r\n" + k.Line(4) +
                                             "\r\n" + k.Line(6) + "\r\n" + k.Line(20) + "\r\n" +
                                             k.Line(27) + "\r\n");
  EXPECT_EQ(ComposeFunctionLines(Kind1().set), "");
}

// For function 8 a number the list lacks takes the nearest lower entry, or the first if there is
// none: 4 shows 3, 9 shows 7, 1 shows 2. Function 23 stores its times multiplied by 16, so 96
// shows 6; its third value, 65568, is cut to 16 bits, leaving 32, which shows 2.
TEST_F(FunctionSummary, ValuesTheListsLackShowThePagesReplacements) {
  struct Case {
    unsigned n;
    std::initializer_list<uint32_t> values;
    std::string tail;
  } cases[] = {
      // Every mode disabled: the last box stays clear, so manual exposure stays usable.
      {1,
       {0},
       "Cannot use   Program AE,Shutter-Priority AE,Aperture-Priority AE,Depth-of-field AE and "
       "Bulb Exposure Mode"},
      {4, {120, 200}, "  Maximum:1/16000  Minimum:30\""},
      {5, {0x0170, 0x0108}, "  Maximum:91  Minimum:1.0"},  // high bytes are carried, not shown
      {8, {4}, "  Shooting frame number:3"},
      {8, {9}, "  Shooting frame number:7"},
      {8, {1}, "  Shooting frame number:2"},
      {19, {6, 99}, "  High-Speed Continuous Shooting:7  Low-Speed Continuous Shooting:3"},
      {23,
       {96, 256, 16 * 4096 + 32},
       "  6 sec. Timer:6  16 sec. Timer:16  Post-shutter release "
       "timer:2"},
  };
  for (const Case& c : cases) {
    Kind1 k;
    k.With(c.n, FunctionState::Checked, c.values);
    const std::string line = k.Line(c.n);
    // Guards the subtraction below: with a line shorter than the tail, the unsigned difference
    // would wrap and substr would throw.
    ASSERT_GE(line.size(), c.tail.size()) << c.n;
    EXPECT_EQ(line.substr(line.size() - c.tail.size()), c.tail) << c.n;
  }
}

TEST_F(FunctionSummary, ClearSettingsListEveryRowAndFallBackToAutoAndStandard) {
  Kind1 k;
  // Nine values feed nine rows in order. Encodings are not shared between functions: 32 is
  // Shutter-Priority AE here, while the same bit stands for Program AE in function 1. The eighth
  // value, 77, comes out as Standard.
  k.With(25, FunctionState::Checked, {32, 0x40, 0x1F, 4, 74, 3, 11, 77, 5});
  EXPECT_EQ(k.Line(25),
            "P.Fn-25-1   Sets the default settings when the CLEAR(QUALITY+WB) button is ON  "
            "Shooting Mode:Shutter-Priority AE  Metering Mode:Partial Metering  Drive Mode:Single-"
            "Frame Shooting  AF Mode:TRACKING AF  Focusing point selection:Center Focusing Point  "
            "Image Quality Mode:JPEG Small/Fine  White Balance Mode:PC2  Parameters Settings:"
            "Standard  ColorMatrix:5");
}

TEST_F(FunctionSummary, Kind4LinesUseItsOwnTextsAndOmitMissingEntries) {
  // The third number of each entry is its state, shown as the digit after the function number.
  // Function 19 holds 0 and 16, and only the second gets a row.
  PersonalFunctionData data =
      PersonalFunctionData::MakeData(DataBuilder()
                                         .Add({19, 19, 1, 1, {0, 16}})
                                         .Add({20, 20, 0, 1, {5}})
                                         .Add({3, 3, 1, 1, {0}})
                                         .Add({4, 4, 1, 1, {0x1200 | 999, 16}})
                                         .Build());
  DataFunctionSet set(data);
  auto line = [&](unsigned n) { return ComposeFunctionLine(n, ShownFromValues(n, set)); };
  EXPECT_EQ(line(19), "P.Fn-19-1   Sets the continuous shooting speed  Continuous shooting:2");
  // Three spaces follow this title, where the kind-1 line for function 20 has two.
  EXPECT_EQ(line(20),
            "P.Fn-20-0   Limits the number of shots during continuous shooting   No. Frames for "
            "Continuous Shooting:5");
  // No matching radio button: the box's click handling picks the first one.
  EXPECT_EQ(line(3),
            "P.Fn-03-1   Specifies the metering mode for manual exposure  Evaluative metering");
  // A maximum speed the kind-4 list lacks shows its 17th entry.
  EXPECT_NE(line(4).find("Maximum:1/4000  Minimum:30\""), std::string::npos);
  EXPECT_EQ(ComposeFunctionLines(set),
            line(3) + "\r\n" + line(4) + "\r\n" + line(19) + "\r\n" + line(20) + "\r\n");
}

TEST(FunctionSet, BothKindsNumberTheirValuesAlike) {
  PersonalFunctionValues values;
  ValuesFunctionSet kind1(values);
  EXPECT_TRUE(kind1.SetValue(19, 1, 6));
  EXPECT_TRUE(kind1.SetValue(19, 2, 16));
  EXPECT_TRUE(kind1.SetValue(25, 9, 3));
  // Kind-1 values sit in one flat numbering across functions: the ninth value of function 25 is
  // number 23.
  EXPECT_EQ(values.value(pfvalue::kHighSpeed), 6u);
  EXPECT_EQ(values.value(pfvalue::kLowSpeed), 16u);
  EXPECT_EQ(values.value(23), 3u);
  EXPECT_FALSE(kind1.SetValue(25, 10, 1));
  EXPECT_FALSE(kind1.SetValue(6, 1, 1));                     // flags only
  EXPECT_FALSE(kind1.SetState(30, FunctionState::Checked));  // not a kind-1 function
  EXPECT_EQ(kind1.Value(30, 1), std::nullopt);

  PersonalFunctionData data = PersonalFunctionData::MakeData(
      DataBuilder().Add({19, 19, 1, 1, {7, 14}}).Add({25, 25, 0, 0, {1, 2, 3}}).Build());
  DataFunctionSet kind4(data);
  EXPECT_EQ(kind4.Value(19, 2), 14u);
  EXPECT_TRUE(kind4.SetValue(19, 2, 0x10012));  // a 16-bit field keeps the low half
  EXPECT_EQ(data.value(19, pfdata::kContinuousSpeed), 0x12u);
  EXPECT_EQ(kind4.Value(25, 7), std::nullopt);  // an entry too short for value 7
  EXPECT_FALSE(kind4.Has(1));                   // no entry
  // Setting a state does not create a missing kind-4 entry; the call is refused.
  EXPECT_FALSE(kind4.SetState(1, FunctionState::Grey));
  EXPECT_EQ(kind4.State(19), FunctionState::Checked);
}

TEST_F(FunctionSummary, ParseNumberAndSelectByNumber) {
  // A fraction becomes its negated denominator, so a shorter time gives a smaller number. The
  // second argument scales decimals: 8.0 times 10 is 80.
  EXPECT_EQ(ParseNumber("1/250", 1), -250);
  EXPECT_EQ(ParseNumber("8.0\"", 10), 80);
  EXPECT_EQ(ParseNumber("", 1), 0);
  EXPECT_EQ(ParseNumber("x", 1), 0);
  // Oversized input stops at a cap of 10^15 instead of overflowing.
  EXPECT_EQ(ParseNumber("99999999999999999999", 1), 1000000000000000L);
  const std::string_view shots[] = {"2", "3", "5", "7"};
  // The result is a zero-based index, not the number found: 5 and 6 both give 2, the position of
  // "5". Numbers beyond either end take the end entry, and only an empty list yields nothing.
  EXPECT_EQ(SelectByNumber(shots, 5, 1), 2u);
  EXPECT_EQ(SelectByNumber(shots, 6, 1), 2u);
  EXPECT_EQ(SelectByNumber(shots, 7, 1), 3u);
  EXPECT_EQ(SelectByNumber(shots, 70, 1), 3u);
  EXPECT_EQ(SelectByNumber(shots, -3, 1), 0u);
  EXPECT_EQ(SelectByNumber({}, 3, 1), std::nullopt);
}

}  // namespace
}  // namespace csu
