/*
 * Checks measuring, wrapping, decoding and drawing of text without opening a window. The drawing
 * tests paint onto a white Bitmap through a Painter and then look for the box of pixels that are
 * no longer white, so they pin down where the ink lands and not the shape of a glyph. The wrapping
 * table uses ApproximateTextMetrics for its fixed widths, and the first font test ties those
 * widths to the real font's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/graphics/Font.h"
#include "ui/graphics/Painter.h"
#include "ui/graphics/TextLayout.h"
#include "ui/graphics/Utf8.h"

namespace csu::ui {
namespace {

// Right and bottom are inclusive, hence the + 1 in the sizes. The start values make the first ink
// pixel win every min and max; until then right is -1, Any() is false and the sizes mean nothing.
struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Any() const { return right >= 0; }
};

// The comparison is exact, so a pixel only slightly off the background already counts as ink and
// widens the box.
InkBox InkOf(const Bitmap& b, Color background) {
  InkBox box;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.At(x, y) == background) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

const char kSample[] = "Camera Model: 1.0.6 \"Free\" [OK] {Slot 2} 99% ~_|";

// Needs a machine on which Font::Open() finds a system font; with the compiled-in font the
// IsEmbedded check fails. Equal widths mean that a text wraps at the same place whichever of the
// two measures it.
TEST(FontTest, SystemFontComesThroughFontconfigAndMatchesTheApproximation) {
  const auto font = Font::Open();
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->IsEmbedded());
  const ApproximateTextMetrics approx;
  for (int scale : {1, 2}) {
    for (char c = ' '; c <= '~'; ++c) {
      const std::string one(1, c);
      EXPECT_EQ(font->TextWidth(one, scale), approx.TextWidth(one, scale))
          << "'" << c << "' at scale " << scale;
    }
    EXPECT_EQ(font->TextWidth(kSample, scale), approx.TextWidth(kSample, scale))
        << "scale " << scale;
    EXPECT_EQ(font->LineHeight(scale), 13 * scale);
    EXPECT_EQ(font->Ascent(scale), approx.Ascent(scale));
  }
}

TEST(FontTest, MissingFamilyFallsBackToTheCompiledInFontAndStillDraws) {
  const auto font = Font::Open("No Such Family Anywhere");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsEmbedded());
  Bitmap b(120, 13, colors::White);
  Painter(b).DrawText(*font, {0, 0, 120, 13}, "Format...", colors::Black);
  const InkBox ink = InkOf(b, colors::White);
  ASSERT_TRUE(ink.Any());
  // The fallback must measure like the default font, or a layout would shift with the font that
  // was found.
  EXPECT_EQ(font->TextWidth("Format...", 1), Font::Open()->TextWidth("Format...", 1));
}

TEST(FontTest, ScaleTwoDrawsTwiceAsLarge) {
  const Font& font = Font::Dialog();
  InkBox boxes[2];
  for (int scale : {1, 2}) {
    Bitmap b(200 * scale, 13 * scale, colors::White);
    // The rectangle is given in bitmap pixels, already multiplied by the scale, although the
    // Painter knows the scale too.
    Painter(b, scale).DrawText(font, {0, 0, b.Width(), b.Height()}, "Hgjy Apply", colors::Black);
    boxes[scale - 1] = InkOf(b, colors::White);
  }
  EXPECT_NEAR(boxes[1].Height(), 2 * boxes[0].Height(), 2);
  EXPECT_NEAR(boxes[1].Width(), 2 * boxes[0].Width(), 6);
  // Both fit the line: nothing is cut at the top or the bottom.
  EXPECT_GT(boxes[0].top, 0);
  EXPECT_LT(boxes[0].bottom, 13);
}

TEST(FontTest, AlignmentAndClipping) {
  const Font& font = Font::Dialog();
  const int w = font.TextWidth("OK", 1);
  // The bounds are inclusive and leave room for rounding and for blank columns beside a glyph. If
  // w were 14, centred ink could start at columns 22 to 25 and right-aligned ink at 45 to 48.
  struct Case {
    TextHAlign align;
    int expectedLeftMin, expectedLeftMax;
  };
  for (const Case& c :
       {Case{TextHAlign::Left, 0, 2}, Case{TextHAlign::Center, (60 - w) / 2 - 1, (60 - w) / 2 + 2},
        Case{TextHAlign::Right, 60 - w - 1, 60 - w + 2}}) {
    Bitmap b(60, 13, colors::White);
    Painter(b).DrawText(font, {0, 0, 60, 13}, "OK", colors::Black, {.align = c.align});
    const InkBox ink = InkOf(b, colors::White);
    EXPECT_GE(ink.left, c.expectedLeftMin);
    EXPECT_LE(ink.left, c.expectedLeftMax);
  }
  Bitmap b(60, 20, colors::White);
  Painter(b).DrawText(font, {10, 0, 15, 20}, "Very long text here", colors::Black);
  const InkBox ink = InkOf(b, colors::White);
  // The rectangle starts at column 10 and is 15 wide, so ink may fill columns 10 to 24 only.
  EXPECT_GE(ink.left, 10);
  EXPECT_LT(ink.right, 25);
}

TEST(FontTest, MultiLineTextBreaksAtLineBreaksAndSingleLineIgnoresThem) {
  const Font& font = Font::Dialog();
  Bitmap multi(200, 40, colors::White);
  Painter(multi).DrawText(font, {0, 0, 200, 40}, "One\r\nTwo", colors::Black, {.multiLine = true});
  EXPECT_GT(InkOf(multi, colors::White).bottom, 13);
  Bitmap single(200, 40, colors::White);
  Painter(single).DrawText(font, {0, 0, 200, 40}, "One\r\nTwo", colors::Black);
  // Besides ignoring the break, this shows that a single line stays at the top of a taller
  // rectangle.
  EXPECT_LT(InkOf(single, colors::White).bottom, 13);
}

TEST(TextLayoutTest, SplitsAtEveryKindOfLineBreak) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
  // A break at the very end still opens a last, empty line, and an empty text is one empty line,
  // not none.
  EXPECT_EQ(SplitLines("x\r\n"), (std::vector<std::string_view>{"x", ""}));
  EXPECT_EQ(SplitLines(""), (std::vector<std::string_view>{""}));
}

TEST(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
  const ApproximateTextMetrics m;  // 'a' and 'b' are 6 pixels, space 3 at scale 1
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"aa bb", 100, {"aa bb"}},
      {"aa bb", 27, {"aa bb"}},     // exactly fits: 12 + 3 + 12
      {"aa bb", 26, {"aa", "bb"}},  // the space at the break is dropped
      {"aa bb\r\ncc", 100, {"aa bb", "cc"}},
      {"aaaaa", 13, {"aa", "aa", "a"}},  // a word wider than the line breaks between characters
      {"a  b", 100, {"a  b"}},
      {"", 50, {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapText(m, c.text, c.width, 1), c.lines) << c.text << " in " << c.width;
  }
}

TEST(TextLayoutTest, WrappedLinesNeverExceedTheWidth) {
  const Font& font = Font::Dialog();
  const std::string text =
      "Warning: This will format the Memory card inserted in the camera.\r\nFormatting erases all "
      "existing "
      "data on the Memory card.\r\nClick [OK] to start formatting the Memory card or press "
      "[Cancel] to exit.";
  for (int scale : {1, 2}) {
    const int width = 444 * scale;
    const auto lines = WrapText(font, text, width, scale);
    // The text holds two line breaks, so fewer than three lines is wrong, and an empty result
    // can't slip past the loop below.
    EXPECT_GE(lines.size(), 3u);
    for (const auto& line : lines) EXPECT_LE(font.TextWidth(line, scale), width) << line;
  }
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
  const std::string text =
      "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7\xFF\xC3";  // A, e-acute, euro, camera, bad, cut
  std::vector<char32_t> out;
  Utf8Decoder d(text);
  for (char32_t c; d.Next(c);) out.push_back(c);
  // The stray 0xFF and the lead byte cut off at the end each give one U+FFFD, and the four
  // characters before them are unharmed.
  EXPECT_EQ(out, (std::vector<char32_t>{U'A', 0xE9, 0x20AC, 0x1F4F7, 0xFFFD, 0xFFFD}));
  // These two bytes would spell '/' (0x2F) in a longer form than needed, which UTF-8 forbids.
  const std::string overlong = "\xC0\xAF";
  Utf8Decoder o(overlong);
  char32_t c = 0;
  ASSERT_TRUE(o.Next(c));
  EXPECT_EQ(c, 0xFFFDu);
}

TEST(Utf8Test, EncodedCodePointsDecodeToThemselves) {
  const std::string expected = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7";
  std::string text;
  // The code points take one, two, three and four bytes. The char32_t braces give the list a
  // single element type, without which it would not compile.
  for (char32_t c : {U'A', char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F4F7}})
    AppendUtf8(text, c);
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace csu::ui
