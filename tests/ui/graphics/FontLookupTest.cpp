// The memo of fontconfig's answer: it gives the same file while nothing it
// depends on changed, and nothing at all once anything did.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/graphics/Painter.h"

namespace csu::ui {
namespace {

namespace fs = std::filesystem;

// An environment variable set for a scope and put back afterwards.
class ScopedEnv {
 public:
  // The old value is copied into a string before setenv runs, because the pointer getenv returned
  // may no longer be valid afterwards. The name is kept as a bare pointer, so it has to outlive
  // the object; a string literal does.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that was unset is removed again rather than set to an empty string, which readers
    // of the environment can tell apart.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class FontLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    // Removing the folder first clears what a killed run with the same id may have left.
    dir_ = fs::path(::testing::TempDir()) / ("font-lookup-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "conf.d");
    Write("fonts.conf", "<fontconfig/>");
    Write("conf.d/10-one.conf", "<fontconfig/>");
    memo_ = (dir_ / "memo").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  void Write(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  // The inputs cover three kinds of dependency: files that exist, a folder, whose own entry
  // changes when a file is added to it, and user.conf, which SetUp does not create. Its absence
  // has to be remembered too, or creating it later would go unnoticed.
  FontAnswer Answer() const {
    return {"/fonts/Dialog.ttf",
            {Path("fonts.conf"), Path("conf.d"), Path("conf.d/10-one.conf"), Path("user.conf")}};
  }

  fs::path dir_;
  std::string memo_;
};

TEST_F(FontLookupTest, TheMemoHoldsWhileNothingChangesAndFailsOnAnyChange) {
  ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", Answer()));
  EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), "/fonts/Dialog.ttf");
  EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), "/fonts/Dialog.ttf") << "reading changes nothing";

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"a configuration file edited",
       [&] { Write("conf.d/10-one.conf", "<fontconfig> </fontconfig>"); }},
      {"a file added to a configuration folder", [&] { Write("conf.d/20-two.conf", "x"); }},
      {"a user's configuration created", [&] { Write("user.conf", "<fontconfig/>"); }},
      {"a configuration file replaced by another",
       [&] {
         // The replacement has the same 13 bytes of text as the file it displaces, so comparing
         // sizes or contents would not reveal this change.
         Write("other", "<fontconfig/>");
         fs::rename(dir_ / "other", dir_ / "fonts.conf");
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // The memo is written anew in each round, from the files as the round before left them. Only
    // the change made after this line can then explain the miss.
    ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", Answer()));
    // A coarse clock would give an edit in the same tick the same time.
    usleep(20000);
    c.make();
    EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), std::nullopt);
    // Both removals run in every round, since fs::remove merely returns false for a file that is
    // not there. They make user.conf and 20-two.conf absent again, so that creating them counts as
    // a change.
    fs::remove(dir_ / "user.conf");
    fs::remove(dir_ / "conf.d/20-two.conf");
  }

  ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", Answer()));
  EXPECT_EQ(ReadFontMemo(memo_, "Other Sans"), std::nullopt) << "another family";
  {
    // The variable names a file that has not changed since the memo was written, so the miss comes
    // from the environment alone. Once the scope ends the same memo answers again, which also
    // shows that a miss does not destroy it.
    ScopedEnv env("FONTCONFIG_FILE", Path("fonts.conf"));
    EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), std::nullopt) << "another environment";
  }
  EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), "/fonts/Dialog.ttf");
}

TEST_F(FontLookupTest, AnAnswerOfNoFileIsKeptTooAndABadMemoGivesNothing) {
  ASSERT_TRUE(WriteFontMemo(memo_, "No Such Sans", {"", {Path("fonts.conf")}}));
  // An optional holding an empty string differs from nullopt: the first is a remembered answer of
  // no file, the second means that there is no usable memo and fontconfig has to be asked.
  EXPECT_EQ(ReadFontMemo(memo_, "No Such Sans"), std::string());

  ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", Answer()));
  std::string whole;
  {
    std::ifstream in(memo_);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Most of the damaged texts are cut from a memo that was valid a moment ago, so each differs
  // from a good one in a single respect. The binary one passes its length of 8 because it starts
  // with a zero byte, where a plain C string would end.
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"empty", ""},
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"without its end", whole.substr(0, whole.rfind("end"))},
      {"another kind", "camsetui font lookup 2\n" + whole.substr(whole.find('\n') + 1)},
      {"an unknown record", whole.substr(0, whole.rfind("end")) + "extra\tline\nend\n"},
      {"binary", std::string("\0\1\2\3\n\t\t\t", 8)},
  };
  for (const auto& [what, text] : damaged) {
    SCOPED_TRACE(what);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the memo is read.
    std::ofstream(memo_, std::ios::trunc) << text;
    EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), std::nullopt);
  }
  EXPECT_EQ(ReadFontMemo((dir_ / "missing").string(), "Dialog Sans"), std::nullopt);
  EXPECT_FALSE(WriteFontMemo("", "Dialog Sans", Answer()));
  EXPECT_FALSE(WriteFontMemo(memo_, "Tab\tFamily", Answer())) << "a field cannot hold a tab";
}

TEST_F(FontLookupTest, TheMemoGivesWhatFontconfigGivesAndLivesInTheCacheFolder) {
  // Pointing the cache at the test's folder leaves the user's real cache alone and guarantees that
  // no memo exists at the start.
  ScopedEnv cache("XDG_CACHE_HOME", dir_.string());
  const std::string memo = FontMemoPath("DejaVu Sans Condensed");
  EXPECT_EQ(memo, (dir_ / "camsetui" / "font-DejaVu_Sans_Condensed").string());
  const FontAnswer asked = AskFontconfig("DejaVu Sans Condensed");
  ASSERT_FALSE(asked.file.empty()) << "the dialog font is installed";
  // The font file is itself among the inputs, so a memo also goes stale when that file changes.
  EXPECT_NE(std::find(asked.inputs.begin(), asked.inputs.end(), asked.file), asked.inputs.end());
  EXPECT_GT(asked.inputs.size(), 2u) << "the configuration files count";

  // The camsetui subfolder does not exist yet, so this call has to create it along with the memo
  // that the next line reads.
  EXPECT_EQ(FindFontFile("DejaVu Sans Condensed"), asked.file) << "asked, and kept";
  EXPECT_EQ(ReadFontMemo(memo, "DejaVu Sans Condensed"), asked.file);
  EXPECT_EQ(FindFontFile("DejaVu Sans Condensed"), asked.file) << "from the memo";
  struct stat st {};
  ASSERT_EQ(stat(memo.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions: reading and writing
  // for the owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the memo is the user's own";
}

// The same texts, at both scales, as one picture.
Bitmap Sample(const Font& font, std::string_view extra = {}) {
  Bitmap b(260, 60, colors::White);
  Painter p1(b, 1);
  p1.DrawText(font, {0, 0, 260, 13}, "Camera Settings: 1.0.6 [OK] ~_|", colors::Black);
  Painter p2(b, 2);
  p2.DrawText(font, {0, 13, 130, 26}, "Apply Hgjy", colors::Black);
  if (!extra.empty()) p1.DrawText(font, {0, 45, 260, 13}, extra, colors::Black);
  return b;
}

// Glyphs kept from one run draw the next run's texts pixel for pixel, and
// FreeType starts only for a glyph that was not kept.
TEST_F(FontLookupTest, KeptGlyphsDrawAsRenderedOnesAndFreeTypeStartsOnlyForNewOnes) {
  ScopedEnv cache("XDG_CACHE_HOME", dir_.string());
  Bitmap rendered;
  Bitmap renderedWithNew;
  {
    const auto font = Font::Open();
    ASSERT_FALSE(font->IsEmbedded());
    rendered = Sample(*font);
    renderedWithNew = Sample(*font, "\u00D8re \u03A9");
    EXPECT_TRUE(font->RendersGlyphs());
    Font::Open()->KeepGlyphs();  // nothing rendered by that one: nothing written over
  }
  {
    const auto font = Font::Open();
    // The picture is thrown away: drawing it is what gives this font the glyphs that KeepGlyphs
    // then writes.
    Sample(*font);
    font->KeepGlyphs();  // the glyphs of the first picture only
  }
  const std::string glyphFile = GlyphFilePath(FindFontFile("DejaVu Sans Condensed"));
  ASSERT_TRUE(fs::exists(glyphFile));
  {
    const auto font = Font::Open();
    EXPECT_TRUE(Sample(*font) == rendered);
    // This has to be checked before the extra text is drawn, because drawing that makes
    // RendersGlyphs true for this font.
    EXPECT_FALSE(font->RendersGlyphs()) << "every glyph and size came from the glyph file";
    EXPECT_TRUE(Sample(*font, "\u00D8re \u03A9") == renderedWithNew);
    EXPECT_TRUE(font->RendersGlyphs()) << "new glyphs are rendered";
    font->KeepGlyphs();  // the kept glyphs and the new ones
  }
  {
    const auto font = Font::Open();
    EXPECT_TRUE(Sample(*font, "\u00D8re \u03A9") == renderedWithNew);
    EXPECT_FALSE(font->RendersGlyphs()) << "the new glyphs were kept with the old ones";
  }
  // A damaged or foreign glyph file is passed over: the font renders again.
  std::string bytes;
  {
    std::ifstream in(glyphFile, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Besides one byte too many, a bare opening and an empty file, the loop below adds at most about
  // 40 cuts whatever the size. For 4000 bytes the step is 101, giving lengths 1, 102, 203 and so
  // on up to 3940.
  std::vector<std::string> damaged = {bytes + "x", std::string("CSUGLYPH"), std::string()};
  // Cut anywhere: in the header, the sizes, a glyph's fields or its coverage.
  for (std::size_t cut = 1; cut < bytes.size(); cut += 1 + bytes.size() / 40)
    damaged.push_back(bytes.substr(0, cut));
  for (const std::string& file : damaged) {
    std::ofstream(glyphFile, std::ios::binary | std::ios::trunc) << file;
    // A new font is opened for each damaged file, since one that had already drawn would hold its
    // glyphs and say nothing about the file.
    const auto font = Font::Open();
    EXPECT_TRUE(Sample(*font) == rendered) << file.size() << " bytes";
    EXPECT_TRUE(font->RendersGlyphs()) << file.size() << " bytes";
  }
}

}  // namespace
}  // namespace csu::ui
