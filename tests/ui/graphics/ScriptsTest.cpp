// Text in every script: characters the dialog font lacks come from the
// installed fonts that have them, right-to-left runs are placed by the
// bidirectional algorithm and joining scripts are shaped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/CharacterClasses.h"
#include "ui/graphics/FallbackCandidate.h"
#include "ui/graphics/Font.h"

namespace csu::ui {
namespace {

constexpr const char* kSymbola = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

Bitmap Drawn(const Font& font, const std::string& text, int scale = 1) {
  Bitmap b(60 * 11 * scale, 14 * scale, colors::White);
  font.Draw(b, {0, 0, b.Width(), b.Height()}, 0, 0, text, colors::Black, scale);
  return b;
}

// The columns that hold ink.
int InkedColumns(const Bitmap& b) {
  int columns = 0;
  for (int x = 0; x < b.Width(); ++x) {
    for (int y = 0; y < b.Height(); ++y) {
      if (b.At(x, y) != colors::White) {
        ++columns;
        break;
      }
    }
  }
  return columns;
}

// A font with no fonts to stand in for it: what it lacks is a box.
std::unique_ptr<Font> Alone() {
  auto font = Font::OpenEmbedded();
  font->UseFallbackFonts({});
  return font;
}

TEST(ScriptsTest, CharactersTheFontLacksComeFromAFontThatHasThemAndOnlyTheRestAreBoxes) {
  const Font& font = Font::Dialog();
  const auto alone = Alone();
  struct Case {
    const char* text;
    bool dialogFontHasIt;
  };
  const Case cases[] = {
      {"Latin \xC3\xA9t\xC3\xA9", true},
      {"\xCE\xA6\xCF\x89\xCF\x84\xCE\xBF", true},                   // Greek
      {"\xD0\x9A\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x80\xD0\xB0", true},   // Cyrillic
      {"\xE5\x86\x99\xE7\x9C\x9F", false},                          // Japanese
      {"\xF0\x9F\x93\xB7", false},                                  // 📷
      {"\xE0\xA4\xAB\xE0\xA5\x8B\xE0\xA4\x9F\xE0\xA5\x8B", false},  // Devanagari
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(font.Covers(c.text));
    EXPECT_EQ(alone->Covers(c.text), c.dialogFontHasIt);
    // Drawn by another font, it is no longer the box the font alone draws.
    EXPECT_EQ(Drawn(font, c.text) == Drawn(*alone, c.text), c.dialogFontHasIt);
  }
  // A private-use character no installed font has stays a box, and is
  // still measured and drawn.
  EXPECT_FALSE(font.Covers("\xF3\xB0\x80\x80"));
  EXPECT_GT(font.TextWidth("\xF3\xB0\x80\x80", 1), 0);
  // Joiners and variation selectors are drawn as nothing, not as boxes.
  EXPECT_TRUE(alone->Covers("a\xEF\xB8\x8F\xE2\x80\x8D"));
  EXPECT_EQ(alone->TextWidth("a\xEF\xB8\x8F\xE2\x80\x8D", 1), alone->TextWidth("a", 1));
}

// Candidates as a font set may give them: one without a charset (its own map
// decides), files that are no fonts, a FIFO and a file that is gone, before
// the one that has the character.
TEST(ScriptsTest, FontsWithoutACharsetOrThatDoNotOpenArePassedOverSoundly) {
  if (!std::filesystem::exists(kSymbola)) GTEST_SKIP() << "Symbola is not installed";
  const auto dir =
      std::filesystem::temp_directory_path() / ("csu_fonts_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "junk.ttf") << "not a font at all";
  ASSERT_EQ(::mkfifo((dir / "fifo.ttf").c_str(), 0600), 0);
  const auto camera = [](char32_t c) { return c == 0x1F4F7; };
  auto font = Font::OpenEmbedded();
  font->UseFallbackFonts({{(dir / "fifo.ttf").string(), 0, camera},
                          {(dir / "gone.ttf").string(), 0, {}},
                          {(dir / "junk.ttf").string(), 0, {}},
                          {kSymbola, 3, {}},  // no such face in the file
                          {kSymbola, 0, {}}});
  const std::string photo = "\xF0\x9F\x93\xB7";  // 📷, from Symbola's own map
  EXPECT_TRUE(font->Covers(photo));
  EXPECT_NE(Drawn(*font, photo), Drawn(*Alone(), photo));
  EXPECT_FALSE(font->Covers("\xE5\x86\x99")) << "Symbola has no kanji";
  std::filesystem::remove_all(dir);
}

TEST(ScriptsTest, RightToLeftRunsArePlacedByTheBidirectionalAlgorithm) {
  const Font& font = Font::Dialog();
  // Hebrew "shalom" in its logical order is drawn as its letters from right
  // to left: as the reversed letters forced left to right (LRO ... PDF).
  const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
  const std::string reversed = "\xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9";
  const std::string lro = "\xE2\x80\xAD", pdf = "\xE2\x80\xAC";
  EXPECT_EQ(Drawn(font, shalom), Drawn(font, lro + reversed + pdf));
  EXPECT_NE(Drawn(font, shalom), Drawn(font, lro + shalom + pdf));
  // Inside a left-to-right line the run keeps its place between its neighbours.
  EXPECT_EQ(Drawn(font, "ab " + shalom + " cd"), Drawn(font, "ab " + lro + reversed + pdf + " cd"));
  EXPECT_EQ(font.TextWidth(shalom, 2), font.TextWidth(lro + reversed + pdf, 2));
}

TEST(ScriptsTest, JoiningScriptsAreShaped) {
  const Font& font = Font::Dialog();
  // Arabic letters join: with a non-joiner between them they stand alone.
  const std::string ain = "\xD8\xB9";
  const std::string zwnj = "\xE2\x80\x8C";
  EXPECT_NE(Drawn(font, ain + ain + ain), Drawn(font, ain + zwnj + ain + zwnj + ain));
  // Devanagari: ka, virama and ssa make one conjunct; a non-joiner after
  // the virama keeps the half form.
  const std::string ka = "\xE0\xA4\x95", virama = "\xE0\xA5\x8D", ssa = "\xE0\xA4\xB7";
  const std::string i = "\xE0\xA4\xBF";
  EXPECT_NE(Drawn(font, ka + virama + ssa), Drawn(font, ka + virama + zwnj + ssa));
  for (int scale : {1, 2}) {
    EXPECT_GT(InkedColumns(Drawn(font, ain + ain + ain, scale)), 0);
    EXPECT_GT(font.TextWidth(ka + i, scale), 0);
  }
}

// The caret's places on a line laid out as a whole: each character (with the
// marks on it, or its share of a ligature) is one step of the caret, from the
// line's left end to its right end, wherever the text puts it.
TEST(ScriptsTest, TheCaretStepsOverEachCharacterOfALaidOutLineOnce) {
  const Font& font = Font::Dialog();
  const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
  const std::string lamAlef = "\xD9\x84\xD8\xA7";    // one glyph for two letters
  const std::string meemFatha = "\xD9\x85\xD9\x8E";  // a letter and its mark
  const std::string phoTo = "\xE0\xA4\xAB\xE0\xA5\x8B\xE0\xA4\x9F\xE0\xA5\x8B";  // फोटो
  struct Case {
    std::string text;
    std::size_t steps;  // characters, less marks; a ligature's letters count
  };
  const Case cases[] = {
      {"ab " + shalom + " cd", 10},
      {shalom + " 123 " + shalom, 13},
      {"ab " + lamAlef + " " + meemFatha + meemFatha + " cd", 11},
      {phoTo + ".wbd", 6},
  };
  for (const Case& c : cases) {
    for (int scale : {1, 2}) {
      SCOPED_TRACE(c.text + " at scale " + std::to_string(scale));
      const std::optional<LineLayout> layout = font.LayOutLine(c.text, scale);
      ASSERT_TRUE(layout);
      EXPECT_EQ(layout->width, font.TextWidth(c.text, scale));
      EXPECT_EQ(layout->CaretX(0), 0);
      EXPECT_EQ(layout->CaretX(c.text.size()), layout->width);
      std::vector<std::size_t> rightward{0};
      for (std::size_t at = 0, next; (next = layout->Step(at, true)) != at; at = next) {
        EXPECT_GT(layout->CaretX(next), layout->CaretX(at)) << next;
        rightward.push_back(next);
      }
      EXPECT_EQ(rightward.size(), c.steps + 1);
      EXPECT_EQ(rightward.back(), c.text.size());
      std::vector<std::size_t> leftward{c.text.size()};
      for (std::size_t at = c.text.size(), next; (next = layout->Step(at, false)) != at; at = next)
        leftward.push_back(next);
      EXPECT_EQ(leftward, std::vector<std::size_t>(rightward.rbegin(), rightward.rend()));
      for (std::size_t stop : rightward) EXPECT_EQ(layout->OffsetAt(layout->CaretX(stop)), stop);
      EXPECT_EQ(layout->Ranges(0, c.text.size()),
                (std::vector<std::pair<int, int>>{{0, layout->width}}));
    }
  }
  EXPECT_FALSE(font.LayOutLine("Camera \xCE\xA6 \xE5\x86\x99", 1))
      << "characters that follow one another need no layout";
}

bool IsMapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

// HarfBuzz and FriBidi come only with a text that needs them.
TEST(ScriptsTest, TheShapingLibrariesAreOpenedOnlyForTextThatNeedsThem) {
  if (IsMapped("libharfbuzz.so") || IsMapped("libfribidi.so"))
    GTEST_SKIP() << "another test of this process opened them";
  const Font& font = Font::Dialog();
  Drawn(font,
        "Latin, \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC, "
        "\xE5\x86\x99\xE7\x9C\x9F \xF0\x9F\x93\xB7");
  font.TextWidth("Camera Settings \xE2\x80\xA6", 2);
  EXPECT_FALSE(IsMapped("libharfbuzz.so"));
  EXPECT_FALSE(IsMapped("libfribidi.so"));
  Drawn(font, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
  EXPECT_TRUE(IsMapped("libharfbuzz.so"));
  EXPECT_TRUE(IsMapped("libfribidi.so"));
}

TEST(ScriptsTest, OnlyScriptsThatNeedItAreLaidOutAsAWhole) {
  struct Case {
    char32_t c;
    bool shaped;
  };
  for (const Case c : {Case{U'a', false}, Case{0x3A6, false}, Case{0x416, false}, Case{0x5D0, true},
                       Case{0x627, true}, Case{0x915, true}, Case{0x5199, false},
                       Case{0x1F4F7, false}, Case{0x202E, true}}) {
    EXPECT_EQ(NeedsShaping(c.c), c.shaped) << std::hex << static_cast<uint32_t>(c.c);
  }
  EXPECT_FALSE(MayNeedShaping("Latin \xC3\xA9 \xCE\xA6 \xD0\x96"));
  EXPECT_TRUE(MayNeedShaping("\xD7\x90"));
}

}  // namespace
}  // namespace csu::ui
