/*
 * Checks the conversions behind the parameter dialogs without a camera: words to records and back,
 * field values to list items, levels to text, and file bytes to develop values. Tables of inputs
 * with expected results cover the edges, including values that have no match. The develop-record
 * checks also show that words outside the three signed settings come back unchanged.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterResources.h"
#include "parameters/model/DevelopParamsRecord.h"
#include "parameters/model/LevelText.h"
#include "parameters/model/ParameterSetFile.h"
#include "parameters/model/ParameterSetRecord.h"

namespace csu {
namespace {

// An item is a list position, not the camera's value. Object sharpness runs backwards, item = 5 -
// value, so 5 is item 0 and 1 is item 4. A value outside the list gives no item instead of the
// nearest one.
TEST(ParameterSetRecord, FieldsMapToTheirListItems) {
  struct Case {
    ParameterField field;
    uint32_t value;
    std::optional<int> item;
  } cases[] = {
      {ParameterField::ToneCurve, 0, 0},           {ParameterField::ToneCurve, 1, 1},
      {ParameterField::ToneCurve, 2, {}},          {ParameterField::SharpnessIntensity, 5, 5},
      {ParameterField::SharpnessIntensity, 6, {}}, {ParameterField::SharpnessObject, 5, 0},
      {ParameterField::SharpnessObject, 1, 4},     {ParameterField::SharpnessObject, 0, {}},
      {ParameterField::SharpnessObject, 6, {}},    {ParameterField::NormalQuality, 1, 0},
      {ParameterField::NormalQuality, 0, {}},      {ParameterField::FineQuality, 10, 4},
      {ParameterField::FineQuality, 5, {}},        {ParameterField::FineQuality, 0xFFFFFFFF, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemIndexOf(c.field, c.value), c.item) << int(c.field) << "/" << c.value;
    if (c.item) {
      EXPECT_EQ(ValueOfItem(c.field, *c.item), c.value);
    }
  }
  EXPECT_EQ(ParameterItems(
                ParameterField::SharpnessObject)[*ItemIndexOf(ParameterField::SharpnessObject, 3)],
            "Standard");
  EXPECT_EQ(ValueOfItem(ParameterField::NormalQuality, 5), std::nullopt);
  EXPECT_EQ(ValueOfItem(ParameterField::NormalQuality, -1), std::nullopt);

  // Word 4 is the object sharpness, here 3, and word 6 the fine quality, which the edit below
  // turns from 7 into 9.
  ParameterSetWords words = {2, 1, 1, 4, 3, 2, 7};
  ParameterSetRecord r = ParameterSetRecord::FromWords(words);
  EXPECT_EQ(r.sharpnessObject, 3u);
  SetFieldValue(r, ParameterField::FineQuality, 9);
  EXPECT_EQ(FieldValue(r, ParameterField::FineQuality), 9u);
  EXPECT_EQ(r.ToWords()[6], 9u);
}

TEST(DevelopParamsRecord, WordsKeepSignsAndCarriedWords) {
  // Words 2, 4 and 5 are signed two's complement, so 0xFFFFFFFE in word 5 reads as contrast -2.
  // Word 3 and words 6 to 10 must survive the round trip untouched.
  DevelopParamsWords w = {3, 1, 0xFFFFFFFF, 0xAAAA, 1, 0xFFFFFFFE, 6, 7, 8, 9, 10};
  DevelopParamsRecord r = DevelopParamsRecord::FromWords(w);
  EXPECT_EQ(r.sharpness, -1);
  EXPECT_EQ(r.colorSaturation, 1);
  EXPECT_EQ(r.contrast, -2);
  EXPECT_EQ(r.ToWords(), w);
  EXPECT_EQ(DevelopParamsRecord::Empty(2).ToWords(), (DevelopParamsWords{2}));
  struct Case {
    int32_t value;
    int position;
  } sliders[] = {{-5, 0}, {-1, 0}, {0, 1}, {1, 2}, {5, 2}};
  // Only the sign picks the position, so -5 and -1 share position 0. Going back from position 0
  // gives -1, and the original size is lost.
  for (const Case& c : sliders) EXPECT_EQ(SliderPosition(c.value), c.position) << c.value;
  EXPECT_EQ(ValueOfSliderPosition(0), -1);
}

// The ids do not rise with the level: 1 is 3007 and 2 is 3006. A level outside -2 to 2 falls back
// to 3005, the entry for 0.
TEST(LevelText, FiveEntriesByLevel) {
  struct Case {
    int level;
    uint32_t id;
  } cases[] = {{-2, 3003}, {-1, 3004}, {0, 3005}, {1, 3007}, {2, 3006}, {3, 3005}, {-10, 3005}};
  for (const Case& c : cases) EXPECT_EQ(LevelTextId(c.level), c.id) << c.level;
  // Saturation -1 and contrast -1 both read " Low", through different entries.
  EXPECT_EQ(LevelTextId(SaturationLevel(-1)), 3004u);
  // Contrast is doubled before the lookup: -1 becomes level -2, and 5 becomes 10, which is off the
  // table.
  EXPECT_EQ(LevelTextId(ContrastLevel(-1)), 3003u);
  EXPECT_EQ(LevelTextId(ContrastLevel(5)), 3005u);
  // Values whose double leaves the int range, as a camera may send them.
  EXPECT_EQ(LevelTextId(ContrastLevel(1112747369)), 3005u);
  EXPECT_EQ(LevelTextId(SharpnessLevel(INT32_MIN)), 3005u);
}

TEST(LevelText, TextsFromTheStringTable) {
  RegisterParameterResources();
  struct Case {
    int level;
    const char* text;
  } cases[] = {{-2, " Low"}, {-1, " Low"}, {0, " Normal"},
               {1, " High"}, {2, " High"}, {7, " Normal"}};
  for (const Case& c : cases) EXPECT_EQ(LevelText(c.level), c.text) << c.level;
}

TEST(ParameterSetFile, ByteExamples) {
  using B = std::vector<uint8_t>;
  // The version is tested before the length: {0, 2, 0} is an unsupported version, though also too
  // short. One byte cannot hold the version and is a load error. Bytes after the eighth are
  // ignored.
  struct Case {
    const char* name;
    B bytes;
    ErrorNumber error;
    DevelopValues values;
  } cases[] = {
      {"example", {0, 1, 0xFF, 0xFF, 0, 0, 0, 1}, ErrorNumber::None, {-1, 0, 1}},
      {"nine bytes", {0, 1, 0, 5, 0, 0, 0, 0, 9}, ErrorNumber::None, {5, 0, 0}},
      {"seven bytes", {0, 1, 0, 0, 0, 0, 0}, ErrorNumber::FileLoad, {}},
      {"one byte", {0}, ErrorNumber::FileLoad, {}},
      {"empty", {}, ErrorNumber::FileLoad, {}},
      {"little-endian version", {1, 0, 0, 0, 0, 0, 0, 0}, ErrorNumber::UnsupportedVersion, {}},
      {"short with other version", {0, 2, 0}, ErrorNumber::UnsupportedVersion, {}},
      {"extremes", {0, 1, 0x80, 0, 0x7F, 0xFF, 0, 0}, ErrorNumber::None, {-32768, 32767, 0}},
  };
  for (const Case& c : cases) {
    ParameterSetFileResult r = DecodeParameterSetFile(c.bytes);
    EXPECT_EQ(r.error, c.error) << c.name;
    if (c.error == ErrorNumber::None) {
      EXPECT_EQ(r.values, c.values) << c.name;
    }
  }
  auto saved = EncodeParameterSetFile({1, -1, 0});
  EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), (B{0, 1, 0, 1, 0xFF, 0xFF, 0, 0}));

  // The values are ordered contrast, sharpness, saturation, unlike the record: 1 goes to word 5,
  // -1 to word 2 and 0 to word 4.
  DevelopParamsRecord rec = DevelopParamsRecord::FromWords({2, 1, 0, 77, 0, 0, 1, 2, 3, 4, 5});
  SetDevelopValues(rec, {1, -1, 0});
  EXPECT_EQ(rec.ToWords(), (DevelopParamsWords{2, 1, 0xFFFFFFFF, 77, 0, 1, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace csu
