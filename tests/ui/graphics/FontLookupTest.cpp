// The memo of fontconfig's answer: it gives the same file while nothing it
// depends on changed, and nothing at all once anything did.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/graphics/FallbackMemo.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/graphics/GlyphFile.h"
#include "ui/graphics/Painter.h"
#include "ui/graphics/StartedOnThread.h"
#include "ui/graphics/Utf8.h"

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
    dir_ = fs::path(::testing::TempDir()) / ("font-lookup-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "conf.d");
    Write("fonts.conf", "<fontconfig/>");
    Write("conf.d/10-one.conf", "<fontconfig/>");
    memo_ = (dir_ / "memo").string();
    Write("Dialog.ttf", "a font");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  void Write(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  FontAnswer Answer() const {
    return {Path("Dialog.ttf"),
            {Path("fonts.conf"), Path("conf.d"), Path("conf.d/10-one.conf"), Path("user.conf")}};
  }

  fs::path dir_;
  std::string memo_;
};

TEST_F(FontLookupTest, TheMemoHoldsWhileNothingChangesAndFailsOnAnyChange) {
  ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", Answer()));
  EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), Path("Dialog.ttf"));
  EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), Path("Dialog.ttf")) << "reading changes nothing";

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
         Write("other", "<fontconfig/>");
         fs::rename(dir_ / "other", dir_ / "fonts.conf");
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", Answer()));
    // A coarse clock would give an edit in the same tick the same time.
    usleep(20000);
    c.make();
    EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), std::nullopt);
    fs::remove(dir_ / "user.conf");
    fs::remove(dir_ / "conf.d/20-two.conf");
  }

  ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", Answer()));
  EXPECT_EQ(ReadFontMemo(memo_, "Other Sans"), std::nullopt) << "another family";
  {
    ScopedEnv env("FONTCONFIG_FILE", Path("fonts.conf"));
    EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), std::nullopt) << "another environment";
  }
  EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), Path("Dialog.ttf"));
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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `open` on a thread of its own. A reader blocked on one of the FIFOs is
// let go (their write ends opened and closed) so that a hang shows as a
// failure, not as a test that never ends.
template <class F>
auto WithoutBlocking(const std::vector<std::string>& fifos, F open) {
  using namespace std::chrono_literals;
  auto opened = std::async(std::launch::async, open);
  bool blocked = opened.wait_for(5s) != std::future_status::ready;
  while (opened.wait_for(50ms) != std::future_status::ready) {
    for (const std::string& fifo : fifos) close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
  }
  EXPECT_FALSE(blocked) << "blocked on a FIFO";
  return opened.get();
}

TEST_F(FontLookupTest, CacheFilesThatAreNoRegularFilesAreRefusedWithoutBlocking) {
  ScopedEnv cache("XDG_CACHE_HOME", dir_.string());
  const std::string fontFile = AskFontconfig(Font::kDialogFamily).file;
  const std::string memo = FontMemoPath(Font::kDialogFamily);
  const std::string glyphs = GlyphFilePath(fontFile);
  fs::create_directories(dir_ / "camsetui");
  ASSERT_EQ(mkfifo(memo.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(glyphs.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder");
  fs::create_symlink("/dev/zero", dir_ / "zeros");
  Write("large", std::string(1001, 'x'));
  for (const char* name : {"fifo", "folder", "zeros", "large"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(WithoutBlocking({Path("fifo")}, [&] { return ReadSmallFile(Path(name), 1000); }),
              std::nullopt);
  }
  // A memo that names a FIFO as the font file is not believed.
  ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", {Path("fifo"), {}}));
  EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), std::nullopt);

  // Both cache files FIFOs: the font opens as without them, and both are
  // written anew as regular files.
  const auto font = WithoutBlocking({memo, glyphs}, [] { return Font::Open(); });
  ASSERT_FALSE(font->IsEmbedded());
  EXPECT_TRUE(Sample(*font) == Sample(*Font::OpenWithoutCaches()));
  font->KeepGlyphs();
  EXPECT_TRUE(fs::is_regular_file(memo));
  EXPECT_TRUE(fs::is_regular_file(glyphs));
  EXPECT_FALSE(Font::Open()->RendersGlyphs()) << "the glyph file was rebuilt";
}

TEST_F(FontLookupTest, AWriteRemovesWhatAnEarlierWriteOfTheFileLeftBehind) {
  ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", Answer()));
  // Left by sessions that ended before their rename, and others' files.
  const std::vector<std::string> stale = {"memo.Ab12Cd", "memo.zzzzzz"};
  const std::vector<std::string> kept = {"memo.Fresh1", "memo.Ab12Cd7", "memo-Ab12Cd",
                                         "other.Ab12Cd"};
  for (const std::string& name : stale) Write(name.c_str(), "half");
  for (const std::string& name : kept) Write(name.c_str(), "keep");
  for (const auto& e : fs::directory_iterator(dir_)) {
    if (e.path().filename() != "memo.Fresh1")
      fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::minutes(2));
  }
  ASSERT_TRUE(WriteFontMemo(memo_, "Dialog Sans", Answer()));
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  EXPECT_EQ(ReadFontMemo(memo_, "Dialog Sans"), Path("Dialog.ttf"));
}

TEST_F(FontLookupTest, TheFontFoundTheSlowWayTouchesNoCacheFile) {
  ScopedEnv cache("XDG_CACHE_HOME", dir_.string());
  const auto font = Font::OpenWithoutCaches();
  ASSERT_FALSE(font->IsEmbedded());
  EXPECT_TRUE(Sample(*font) == Sample(*Font::Open()));
  fs::remove_all(dir_ / "camsetui");
  font->KeepGlyphs();
  EXPECT_FALSE(fs::exists(dir_ / "camsetui"));
}

// Values a worker makes, counted where the test still reads them after the
// worker has gone: the worker holds the counts, not the test's stack.
struct Counts {
  std::atomic<int> made{0};
  std::atomic<int> alive{0};
};
struct Counted {
  explicit Counted(std::shared_ptr<Counts> c) : counts(std::move(c)) {
    ++counts->made;
    ++counts->alive;
  }
  ~Counted() { --counts->alive; }
  std::shared_ptr<Counts> counts;
};
using CountedOnThread = StartedOnThread<std::unique_ptr<Counted>>;

TEST(StartedOnThreadTest, TheCallerWaitsNoLongerThanItsLimitAndALateValueIsDropped) {
  using namespace std::chrono_literals;
  auto counts = std::make_shared<Counts>();
  {
    CountedOnThread quick([counts] { return std::make_unique<Counted>(counts); });
    const auto value = quick.Take(10s);
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(quick.Settle(0s)) << "the thread is joined once its value is taken";
    EXPECT_EQ(counts->alive.load(), 1);
    EXPECT_EQ(quick.Take(10s), std::nullopt) << "taken once";
  }
  EXPECT_EQ(counts->alive.load(), 0);

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  CountedOnThread held([counts, released] {
    released.wait();
    return std::make_unique<Counted>(counts);
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(held.Take(100ms), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_FALSE(held.Settle(10ms)) << "still held up";
  release.set_value();
  ASSERT_TRUE(held.Settle(60s));
  EXPECT_EQ(counts->made.load(), 2) << "the late value was made";
  EXPECT_EQ(counts->alive.load(), 0) << "and destroyed on its thread when it came";
}

// Destroying the object does not wait for a thread that is held up; the
// thread's value is destroyed when it comes, and nothing the test owns is
// touched afterwards.
TEST(StartedOnThreadTest, AnObjectDestroyedWhileItsThreadIsHeldUpDoesNotWait) {
  using namespace std::chrono_literals;
  auto counts = std::make_shared<Counts>();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const auto started = std::chrono::steady_clock::now();
  {
    CountedOnThread held([counts, released] {
      released.wait();
      return std::make_unique<Counted>(counts);
    });
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  release.set_value();
  for (int i = 0; i < 6000 && !(counts->made == 1 && counts->alive == 0); ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(counts->made.load(), 1);
  EXPECT_EQ(counts->alive.load(), 0);
}

// A glyph file for the dialog font in the cache folder, written field by
// field so that any of them can hold what the font cannot give.
struct GlyphRecord {
  int32_t scale = 1;
  int32_t ascent = 0;
  uint32_t codepoint = 'A';
  int16_t left = 0, top = 0;
  uint16_t width = 0, height = 0;
  int16_t advance = 0;
};
template <class T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
std::string GlyphFileOf(const std::string& fontFile, const GlyphRecord& g, uint8_t coverage) {
  const std::string freeType = "/usr/lib/libfreetype-of-the-test.so.6";
  std::string out = GlyphFileHeader(freeType, GlyphFileKey(fontFile, freeType));
  Put<uint32_t>(out, 1);
  Put<int32_t>(out, g.scale);
  Put<int32_t>(out, g.ascent);
  Put<uint32_t>(out, 1);
  Put<uint8_t>(out, static_cast<uint8_t>(g.scale));
  Put<uint32_t>(out, g.codepoint);
  Put<int16_t>(out, g.left);
  Put<int16_t>(out, g.top);
  Put<uint16_t>(out, g.width);
  Put<uint16_t>(out, g.height);
  Put<int16_t>(out, g.advance);
  out.append(std::size_t{g.width} * g.height, static_cast<char>(coverage));
  return out;
}

// A glyph file is believed only as far as the font reaches: a size or glyph
// it cannot give drops the whole file, which is written anew.
TEST_F(FontLookupTest, AGlyphFileHoldingWhatTheFontCannotGiveIsDroppedAndRebuilt) {
  ScopedEnv cache("XDG_CACHE_HOME", dir_.string());
  const std::string fontFile = FindFontFile(Font::kDialogFamily);
  const std::string glyphFile = GlyphFilePath(fontFile);
  auto drawA = [](const Font& font) {
    Bitmap b(40, 20, colors::White);
    Painter(b, 1).DrawText(font, {0, 0, 40, 20}, "AAA", colors::Black);
    return b;
  };
  const Bitmap rendered = drawA(*Font::OpenWithoutCaches());
  // The glyph as FreeType renders it, read back from a glyph file of it alone.
  {
    const auto font = Font::Open();
    drawA(*font);
    font->KeepGlyphs();
  }
  const std::string kept = ReadAll(glyphFile);
  const auto extent = FontExtentOfFile(fontFile);
  ASSERT_TRUE(extent.has_value());
  const auto contents = ReadGlyphFile(
      kept, [&](const std::string& ft) { return GlyphFileKey(fontFile, ft); }, *extent);
  ASSERT_TRUE(contents && contents->ascents[1] && contents->glyphs.size() == 1);
  const GlyphImage& a = contents->glyphs[0];
  const GlyphRecord real{1,        *contents->ascents[1], 'A', a.left, a.top, a.width, a.height,
                         a.advance};
  {
    const auto font = Font::OpenFile(fontFile, GlyphFileOf(fontFile, real, 0x80));
    drawA(*font);
    EXPECT_FALSE(font->RendersGlyphs()) << "a file the font could have written is used";
  }

  struct Case {
    const char* what;
    std::function<void(GlyphRecord&)> change;
  };
  const std::vector<Case> cases = {
      {"the largest ascent", [](GlyphRecord& g) { g.ascent = INT32_MAX; }},
      {"the smallest ascent", [](GlyphRecord& g) { g.ascent = INT32_MIN; }},
      {"an ascent of ten lines", [](GlyphRecord& g) { g.ascent = 130; }},
      {"a glyph of 1024 x 1024", [](GlyphRecord& g) { g.width = g.height = 1024; }},
      {"a glyph wider than any", [](GlyphRecord& g) { g.width = 60; }},
      {"a glyph far to the left", [](GlyphRecord& g) { g.left = INT16_MIN; }},
      {"a glyph far above", [](GlyphRecord& g) { g.top = INT16_MAX; }},
      {"a glyph far below", [](GlyphRecord& g) { g.top = -100; }},
      {"the largest advance", [](GlyphRecord& g) { g.advance = INT16_MAX; }},
      {"a backward advance", [](GlyphRecord& g) { g.advance = -5; }},
      {"scale 0", [](GlyphRecord& g) { g.scale = 0; }},
      {"scale 17", [](GlyphRecord& g) { g.scale = 17; }},
      {"past the last code point", [](GlyphRecord& g) { g.codepoint = 0x110000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphRecord bad = real;
    c.change(bad);
    {
      std::ofstream(glyphFile, std::ios::binary | std::ios::trunc)
          << GlyphFileOf(fontFile, bad, 0xFF);
      const auto font = Font::Open();
      EXPECT_TRUE(drawA(*font) == rendered);
      EXPECT_TRUE(font->RendersGlyphs());
      font->KeepGlyphs();
    }
    EXPECT_LT(fs::file_size(glyphFile), 4096u) << "written anew";
    const auto font = Font::Open();
    EXPECT_TRUE(drawA(*font) == rendered);
    EXPECT_FALSE(font->RendersGlyphs()) << "the new file is used";
  }
}

// The checks let every glyph the dialog font renders through: none of them
// is rendered again by the next run.
TEST_F(FontLookupTest, EveryGlyphTheFontRendersIsKept) {
  ScopedEnv cache("XDG_CACHE_HOME", dir_.string());
  std::string text;
  // Latin, Greek, Cyrillic, Armenian and a few signs, as far as the dialog
  // font has them: a character it lacks comes from another font, which
  // FreeType draws in every run.
  struct Range {
    char32_t first, last;
  };
  for (const Range r : {Range{0x20, 0x7E}, Range{0xA0, 0x2E9}, Range{0x300, 0x34F},
                        Range{0x370, 0x377}, Range{0x384, 0x38A}, Range{0x38E, 0x3A1},
                        Range{0x3A3, 0x525}, Range{0x531, 0x556}, Range{0x561, 0x587}}) {
    for (char32_t c = r.first; c <= r.last; ++c) AppendUtf8(text, c);
  }
  text += "\u2026\u20AC\u2190\u2264\u25B2\uFFFD";
  // Measuring a text takes every glyph of it.
  auto drawAll = [&](const Font& font) {
    for (int scale : {1, 2, 3, 4}) font.TextWidth(text, scale);
    for (int scale = 5; scale <= 16; ++scale) font.TextWidth("Camera Settings Hgjy", scale);
    for (int scale = 1; scale <= 16; ++scale) font.Ascent(scale);
  };
  {
    const auto font = Font::Open();
    drawAll(*font);
    font->KeepGlyphs();
  }
  const auto font = Font::Open();
  drawAll(*font);
  EXPECT_FALSE(font->RendersGlyphs());
}

// Which fonts draw the characters the dialog font lacks is kept beside the
// glyph file: the next run draws them alike without asking fontconfig. A
// kept file that does not read whole and true, or is no regular file of
// sane size, is passed over without blocking and written anew.
TEST_F(FontLookupTest, TheFontsThatStandInAreRememberedAndABadMemoOfThemIsRebuilt) {
  ScopedEnv cache("XDG_CACHE_HOME", dir_.string());
  // A kanji and a character no installed font has (a box).
  const std::string text = "\xE5\x86\x99 \xF4\x8F\xBF\xBD";
  Bitmap first;
  {
    const auto font = Font::Open();
    ASSERT_FALSE(font->IsEmbedded());
    first = Sample(*font, text);
    EXPECT_TRUE(font->AskedForFallbackFonts());
    font->KeepGlyphs();
  }
  const std::string memo = FallbackMemoPath(Font::kDialogFamily);
  ASSERT_TRUE(fs::is_regular_file(memo));
  const std::string good = ReadAll(memo);
  {
    const auto font = Font::Open();
    EXPECT_TRUE(Sample(*font, text) == first);
    EXPECT_FALSE(font->AskedForFallbackFonts()) << "the kept answers drew it";
  }
  {
    const auto font = Font::Open();
    Sample(*font, "\xE5\x86\x99");
    EXPECT_FALSE(font->RendersGlyphs()) << "nor was the dialog font opened to ask";
  }
  auto replaced = [&good](std::string_view from, std::string_view to) {
    std::string s = good;
    const std::size_t at = s.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "no " << from << " in " << good;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  const std::size_t fontLine = good.find("\nfont\t") + 6;
  const std::size_t faceLine = good.find('\t', good.find("\nface\t") + 6) + 1;
  const std::pair<const char*, std::string> bad[] = {
      {"garbage", "\x01\x02 not a memo \xFF\n"},
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 3)},
      {"without its end", replaced("end\n", "")},
      {"a line after its end", good + "char\t41\t-\n"},
      {"an unknown line", replaced("end\n", "more\n1\nend\n")},
      {"a face out of range", replaced("char\t5199\t0\n", "char\t5199\t9\n")},
      {"a character twice", replaced("char\t5199\t0\n", "char\t5199\t0\nchar\t5199\t-\n")},
      {"a character past the last",
       replaced("char\t5199\t0\n", "char\t5199\t0\nchar\t110000\t-\n")},
      {"a number with junk", replaced("char\t5199\t0\n", "char\t5199\t0x\n")},
      {"another family", replaced("family\tDejaVu", "family\tOther")},
      {"the dialog font changed", good.substr(0, fontLine) + "1" + good.substr(fontLine)},
      {"a face changed", good.substr(0, faceLine) + "1" + good.substr(faceLine)},
      {"a face that lacks it", replaced("char\t10fffd\t-\n", "char\t10fffd\t0\n")},
      {"too large", good + std::string(kFallbackMemoLimit, 'x')},
  };
  auto checkRebuilt = [&](const char* what) {
    SCOPED_TRACE(what);
    {
      const auto font = WithoutBlocking({memo}, [] { return Font::Open(); });
      EXPECT_TRUE(Sample(*font, text) == first);
      EXPECT_TRUE(font->AskedForFallbackFonts());
      font->KeepGlyphs();
    }
    EXPECT_TRUE(fs::is_regular_file(memo));
    EXPECT_FALSE(Font::Open()->AskedForFallbackFonts()) << "written anew";
  };
  for (const auto& [what, bytes] : bad) {
    std::ofstream(memo, std::ios::binary | std::ios::trunc) << bytes;
    checkRebuilt(what);
  }
  fs::remove(memo);
  ASSERT_EQ(mkfifo(memo.c_str(), 0600), 0);
  checkRebuilt("a FIFO");
}

}  // namespace
}  // namespace csu::ui
