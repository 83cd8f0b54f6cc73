// Offsets and boundaries of text as screen readers ask for them: characters,
// not bytes, and every range clamped to the text.
#include <gtest/gtest.h>

#include <climits>

#include "ui/accessibility/TextOffsets.h"

namespace csu::ui::a11y {
namespace {

TEST(TextOffsetsTest, OffsetsCountCharactersAndRangesAreClamped) {
  const CharText t(
      "Jos\xC3\xA9 \xE2\x82\xAC"
      "5");  // "José €5": 7 characters, 10 bytes
  EXPECT_EQ(t.Length(), 7);
  EXPECT_EQ(t.Slice({3, 4}), "\xC3\xA9");
  EXPECT_EQ(t.ByteOf(5), 6u);
  EXPECT_EQ(t.OffsetOfByte(7), 5);  // inside the euro sign: that character
  EXPECT_EQ(t.Slice(t.ClampRange(INT_MIN, INT_MAX)), t.Slice({0, 7}));
  EXPECT_EQ(t.Slice(t.ClampRange(2, -1)),
            "s\xC3\xA9 \xE2\x82\xAC"
            "5");
  EXPECT_EQ(t.Slice(t.ClampRange(6, 2)), "s\xC3\xA9 \xE2\x82\xAC");  // reversed: swapped
  EXPECT_EQ(t.At(100), 0u);
  // A malformed byte is one character, as shown.
  EXPECT_EQ(CharText("a\xFF"
                     "b")
                .Length(),
            3);
}

TEST(TextOffsetsTest, BoundariesAroundAnOffset) {
  const CharText t("Jane Doe, Berlin\nline two");
  struct Case {
    uint32_t boundary;
    int offset;
    TextRange at, before, after;
  };
  using B = CharText::Boundary;
  const Case cases[] = {
      {B::kChar, 5, {5, 6}, {4, 5}, {6, 7}},
      {B::kWordStart, 6, {5, 10}, {0, 5}, {10, 17}},  // "Doe, " then "Berlin\n"
      {B::kWordStart, 4, {0, 5}, {0, 0}, {5, 10}},    // a space belongs to the word before
      {B::kWordEnd, 6, {4, 8}, {0, 4}, {8, 16}},      // " Doe", after it ", Berlin"
      {B::kLineStart, 3, {0, 17}, {0, 0}, {17, 25}},
      {B::kLineEnd, 20, {16, 25}, {0, 16}, {25, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "boundary " << c.boundary << " at " << c.offset);
    EXPECT_EQ(t.AtOffset(c.offset, c.boundary), c.at);
    EXPECT_EQ(t.BeforeOffset(c.offset, c.boundary), c.before);
    EXPECT_EQ(t.AfterOffset(c.offset, c.boundary), c.after);
  }
  using G = CharText::Granularity;
  EXPECT_EQ(t.StringAtOffset(6, G::kGWord), (TextRange{5, 8}));
  EXPECT_EQ(t.StringAtOffset(8, G::kGWord), (TextRange{5, 8}));   // just after "Doe"
  EXPECT_EQ(t.StringAtOffset(9, G::kGWord), (TextRange{8, 10}));  // ", " between words
  EXPECT_EQ(t.StringAtOffset(20, G::kGLine), (TextRange{17, 25}));
  EXPECT_EQ(t.StringAtOffset(1000, G::kGChar), (TextRange{25, 25}));
}

}  // namespace
}  // namespace csu::ui::a11y
