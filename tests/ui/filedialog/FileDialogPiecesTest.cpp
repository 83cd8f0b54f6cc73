// The file dialog's pieces: name order, file types and patterns, paths, the
// folder listing with its stats on demand, and the folder listings of the
// file services.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/filedialog/FilePath.h"
#include "ui/filedialog/FileTypes.h"
#include "ui/filedialog/FolderListing.h"
#include "ui/filedialog/FolderMemory.h"
#include "ui/filedialog/NaturalOrder.h"
#include "ui/filedialog/Places.h"
#include "ui/system/FileSystem.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"
#include "ui/system/StateStore.h"
#include "ui/testing/FakeLocalTime.h"
#include "ui/testing/FakeLocale.h"
#include "ui/testing/MemoryFileSystem.h"
#include "ui/testing/MemoryStateStore.h"

namespace csu::ui {
namespace {

// Each pair is compared both ways round, so an order that is right one way but gives no opposite
// answer when its arguments are swapped fails as well.
TEST(NaturalOrderTest, SortsAsAPersonDoes) {
  struct Case {
    const char* before;
    const char* after;
  };
  // Digit runs count by value, so 9 comes before 10. Equal values put fewer leading zeros first:
  // "a1" before "a01". Letter case decides only between names that are otherwise equal: "File1"
  // before "file1", yet "apple" before "Banana". The two long numbers do not fit in 64 bits, so
  // turning a run of digits into a built-in integer would break that pair.
  const Case cases[] = {
      {"file9", "file10"},
      {"apple", "Banana"},
      {"Banana", "cherry"},
      {"x2y", "x10y"},
      {"img_007", "img_10"},
      {"abc", "abcd"},
      {"File1", "file1"},
      {"a1", "a01"},
      {"n99999999999999999999", "n100000000000000000000"},
      {"part 2", "part 10"},
      {"9a", "10"},
      {"folder", "folder 2"},
  };
  for (const Case& c : cases) {
    EXPECT_LT(CompareNatural(c.before, c.after), 0) << c.before << " < " << c.after;
    EXPECT_GT(CompareNatural(c.after, c.before), 0) << c.after << " > " << c.before;
  }
  // Names of the same bytes give exactly 0; std::sort relies on NaturalLess being false for equal
  // names.
  EXPECT_EQ(CompareNatural("same 1", "same 1"), 0);

  // The mixed case shows that the number outranks the case of the word before it: "Track 1",
  // "track 2", "track 02", "Track 10". The two names of value 2 are settled by the leading zero.
  std::vector<std::string> names = {"Track 10", "track 2", "Track 1", "alpha", "Beta", "track 02"};
  std::sort(names.begin(), names.end(), NaturalLess);
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Track 1", "track 2", "track 02",
                                             "Track 10"}));
}

TEST(FileTypesTest, FilterTextGivesTypesAndTheirPatterns) {
  // The text alternates descriptions and patterns between bars, and a double bar ends it. "*.*"
  // means every name here, not just names with a dot.
  const auto wbd = ParseFileTypes("WBD Files (*.wbd)|*.wbd|All Files (*.*)|*.*||");
  ASSERT_EQ(wbd.size(), 2u);
  EXPECT_EQ(wbd[0].description, "WBD Files (*.wbd)");
  EXPECT_EQ(wbd[0].patterns, std::vector<std::string>{"*.wbd"});
  EXPECT_FALSE(wbd[0].MatchesAll());
  EXPECT_TRUE(wbd[1].MatchesAll());

  // Patterns within one type are parted by semicolons. The space before "*.png" is trimmed, the
  // empty pieces after it are dropped, and whatever follows the first double bar is not read, so
  // two types remain out of three.
  const auto several = ParseFileTypes("Pictures|*.jpg; *.png;;|Text|*.txt||ignored|*.x||");
  ASSERT_EQ(several.size(), 2u);
  EXPECT_EQ(several[0].patterns, (std::vector<std::string>{"*.jpg", "*.png"}));
  EXPECT_TRUE(several[0].Matches("a.PNG"));
  EXPECT_FALSE(several[0].Matches("a.txt"));

  // Unfinished or empty texts still give a usable list.
  EXPECT_EQ(ParseFileTypes("Curves|*.tcd").size(), 1u);
  // "Lonely" has a description but no pattern, so it is dropped and the finished pair before it
  // stays.
  EXPECT_EQ(ParseFileTypes("Curves|*.tcd|Lonely||").size(), 1u);
  // When no complete pair can be read, the parser answers with one type that matches everything,
  // so its callers can count on at least one entry even for an empty text.
  for (const char* bad : {"", "||", "|*.x||", "no bars at all"}) {
    const auto types = ParseFileTypes(bad);
    ASSERT_EQ(types.size(), 1u) << bad;
    EXPECT_TRUE(types[0].MatchesAll()) << bad;
  }
}

TEST(FileTypesTest, PatternsMatchNamesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A pattern must cover the whole name: "*.wbd" refuses "day.wbd.bak" and "x*" refuses "yx". A
  // star may stand for nothing, so "*.cps" takes ".cps", while "?" needs exactly one character.
  // "*.*" is the exception that also takes "README", which has no dot.
  const Case cases[] = {
      {"*.wbd", "day.WBD", true},  {"*.wbd", "day.wbd.bak", false},
      {"*.*", "README", true},     {"a?c", "abc", true},
      {"a?c", "ac", false},        {"a*b*c", "axxbyyc", true},
      {"a*b", "a", false},         {"*", "", true},
      {"set*", "set 1.cps", true}, {"*.cps", ".cps", true},
      {"x*", "yx", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  // One wildcard anywhere makes a text a pattern; a dot or an extension alone does not.
  EXPECT_TRUE(IsPattern("*.cps"));
  EXPECT_TRUE(IsPattern("a?"));
  EXPECT_FALSE(IsPattern("plain.cps"));
}

TEST(FilePathTest, TypedTextResolvesAgainstTheFolderAndHome) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  // Texts are resolved from /data/set with /home/me as home. "../../.." climbs to /data, then to
  // the root, and stays there for the third step. A tilde means home only when alone or before a
  // slash, so "~other" is an ordinary name in the folder. Doubled slashes, "." parts and a
  // trailing slash disappear.
  const Case cases[] = {
      {"x.cps", "/data/set/x.cps"},
      {"..", "/data"},
      {"../../..", "/"},
      {"sub/../y", "/data/set/y"},
      {"~", "/home/me"},
      {"~/", "/home/me"},
      {"~/curves/c.tcd", "/home/me/curves/c.tcd"},
      {"~other", "/data/set/~other"},
      {"/abs//y/./z/", "/abs/y/z"},
      {"./a b.wbd", "/data/set/a b.wbd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(paths::Resolve(c.typed, "/data/set", "/home/me"), c.expected) << c.typed;

  EXPECT_EQ(paths::Parent("/a/b"), "/a");
  EXPECT_EQ(paths::Parent("/a"), "/");
  EXPECT_EQ(paths::BaseName("/a/b.c"), "b.c");
  // Ancestors run from the root down and include the path itself; the root gives a single entry,
  // not an empty list.
  EXPECT_EQ(paths::Ancestors("/a/b"), (std::vector<std::string>{"/", "/a", "/a/b"}));
  EXPECT_EQ(paths::Ancestors("/"), std::vector<std::string>{"/"});
  // Joining to the root must not double the slash.
  EXPECT_EQ(paths::Join("/", "a"), "/a");

  // Only the last part of the path counts, so the dot in "/d.old/name" is no extension, and
  // neither is the leading dot of a hidden name.
  EXPECT_TRUE(paths::HasExtension("/d/name.pfd"));
  EXPECT_FALSE(paths::HasExtension("/d/name"));
  EXPECT_FALSE(paths::HasExtension("/d/.profile"));
  EXPECT_FALSE(paths::HasExtension("/d.old/name"));

  // The limit on one name is 255 bytes, without the folder before it: 255 is still accepted and
  // 256 is refused.
  EXPECT_FALSE(paths::IsTooLong("/d/" + std::string(255, 'n')));
  EXPECT_TRUE(paths::IsTooLong("/d/" + std::string(256, 'n')));
  // The path grows by the seven bytes of "/folder" until it passes the limit. Each name in it is
  // short, so only the total length can make it too long.
  std::string deep;
  while (deep.size() <= paths::kMaxPathBytes) deep += "/folder";
  EXPECT_TRUE(paths::IsTooLong(deep));
}

TEST(FilePathTest, NamesThatAreNotUtf8AreShownWithReplacementCharacters) {
  EXPECT_TRUE(paths::IsValidUtf8("caf\xC3\xA9.wbd"));
  EXPECT_EQ(paths::DisplayName("caf\xC3\xA9.wbd"), "caf\xC3\xA9.wbd");
  // 0xE9 would open a three-byte UTF-8 sequence, but a dot follows it. Just the bad byte is
  // replaced and the text after it is kept.
  EXPECT_FALSE(paths::IsValidUtf8("caf\xE9.wbd"));
  EXPECT_EQ(paths::DisplayName("caf\xE9.wbd"), "caf\xEF\xBF\xBD.wbd");
  // Two bad bytes give two replacement characters, and a sequence cut short at the end of the name
  // gives one.
  EXPECT_EQ(paths::DisplayName("\xFF\xFE"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(paths::DisplayName("end\xC3"), "end\xEF\xBF\xBD");
}

TEST(FilePathTest, PastedUrisOtherUsersHomesAndLinesGiveTheirPaths) {
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  // The scheme is read without regard to case, and the host must be empty or localhost, since
  // another host's path means nothing here. A query or fragment is cut off. Half or wrong percent
  // escapes refuse the whole URI, and so does %00, because a zero byte would end the path early in
  // a system call.
  const Case uris[] = {
      {"file:///home/me/a%20b.cps", "/home/me/a b.cps"},
      {"FILE:///x", "/x"},
      {"file://localhost/srv/%C3%A9t%C3%A9.wbd", "/srv/\xC3\xA9t\xC3\xA9.wbd"},
      {"file:///a?query#part", "/a"},
      {"file://otherhost/x", std::nullopt},
      {"file:relative", std::nullopt},
      {"file:///bad%2", std::nullopt},
      {"file:///bad%zz", std::nullopt},
      {"file:///nul%00byte", std::nullopt},
      {"http://host/x", std::nullopt},
  };
  for (const Case& c : uris) EXPECT_EQ(paths::PathFromFileUri(c.uri), c.path) << c.uri;

  // A fixed lookup that knows one user keeps the results independent of the accounts on the
  // machine running the test.
  const auto homeOf = [](std::string_view user) -> std::optional<std::string> {
    if (user == "ann") return "/home/ann";
    return std::nullopt;
  };
  EXPECT_EQ(paths::ExpandUserHome("~ann", homeOf), "/home/ann");
  EXPECT_EQ(paths::ExpandUserHome("~ann/shots/a.wbd", homeOf), "/home/ann/shots/a.wbd");
  EXPECT_EQ(paths::ExpandUserHome("~bob/x", homeOf), std::nullopt) << "no such user: as typed";
  EXPECT_EQ(paths::ExpandUserHome("~/x", homeOf), std::nullopt) << "the user's own: Resolve's";
  EXPECT_EQ(paths::ExpandUserHome("plain", homeOf), std::nullopt);

  EXPECT_EQ(paths::WithoutLineBreak("/a/b.wbd\n"), "/a/b.wbd");
  // The text is cut at the first carriage return or line feed, so of several pasted lines the
  // first one is used.
  EXPECT_EQ(paths::WithoutLineBreak("/a\r\n/b"), "/a");
  EXPECT_EQ(paths::WithoutLineBreak("/a"), "/a");
}

// The memory file: what it keeps comes back, and whatever else is in it is
// left out line by line.
TEST(FolderMemoryTest, KeepsEachKindsPlaceAndLeavesOutWhatIsNotBelieved) {
  FolderMemory::Table table;
  // The folder holds a tab, a line feed and a percent sign on purpose. Tabs part the fields, line
  // feeds end the lines and percent starts an escape, so Format has to escape them for Parse to
  // give the same folder back.
  table["wbd"] = {"/cards/PHOTO CARD/DCIM\tand\na %", {640, 400}, 1, false, true};
  table["pfd"] = {"/home/me", {}, 0, true, false};
  const std::string text = FolderMemory::Format(table);
  const FolderMemory::Table back = FolderMemory::Parse(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back.at("wbd").folder, "/cards/PHOTO CARD/DCIM\tand\na %");
  EXPECT_EQ(back.at("wbd").size, (Size{640, 400}));
  EXPECT_EQ(back.at("wbd").sortColumn, 1);
  EXPECT_FALSE(back.at("wbd").ascending);
  EXPECT_TRUE(back.at("wbd").showHidden);
  EXPECT_EQ(back.at("pfd").folder, "/home/me");

  const std::string header = "camsetui file dialog 1\n";
  // The seven fields follow the order of the table's values: kind, folder, width, height, sort
  // column, ascending and show hidden.
  const std::string good = "tcd\t/x\t0\t0\t0\t1\t0\n";
  // Each line breaks one rule: a relative folder, a kind in capitals, a negative or huge width, an
  // unknown column, a flag other than 0 or 1, a missing field, a zero byte in the folder, a
  // hexadecimal number, and a kind that is not UTF-8.
  const char* badLines[] = {
      "tcd\trelative\t0\t0\t0\t1\t0\n", "TCD\t/x\t0\t0\t0\t1\t0\n",
      "tcd\t/x\t-1\t0\t0\t1\t0\n",      "tcd\t/x\t99999999\t0\t0\t1\t0\n",
      "tcd\t/x\t0\t0\t7\t1\t0\n",       "tcd\t/x\t0\t0\t0\t2\t0\n",
      "tcd\t/x\t0\t0\t0\t1\n",          "tcd\t/x%00y\t0\t0\t0\t1\t0\n",
      "tcd\t/x\t0x10\t0\t0\t1\t0\n",    "\xFF\xFE\t/x\t0\t0\t0\t1\t0\n",
  };
  for (const char* bad : badLines) {
    // substr(3) drops the three letters of "tcd", so "pfd" takes their place in a valid line. It
    // comes after the bad line to show that parsing goes on past it.
    const FolderMemory::Table t = FolderMemory::Parse(header + bad + "pfd" + good.substr(3));
    EXPECT_EQ(t.count("tcd"), 0u) << bad;
    EXPECT_EQ(t.count("pfd"), 1u) << "the other lines stay: " << bad;
  }
  // Without the expected first line the whole text is refused, even though a valid entry follows.
  EXPECT_TRUE(FolderMemory::Parse("not ours\n" + good).empty());
  // Dropping the final line feed leaves seven readable fields, but the entry is still refused:
  // without its line end, the last value may have been cut in the middle.
  EXPECT_TRUE(FolderMemory::Parse(header + good.substr(0, good.size() - 1)).empty())
      << "a last line cut short";
  // Two hundred different kinds, "k0" to "k199", are more than the table takes; the extra ones are
  // dropped and parsing still succeeds.
  std::string many = header;
  for (int i = 0; i < 200; ++i) many += "k" + std::to_string(i) + good.substr(3);
  EXPECT_EQ(FolderMemory::Parse(many).size(), FolderMemory::kMaxKinds);

  // The kind is the extension in lower case. One that is empty or holds a space cannot be a key,
  // so it falls back to the shared kind "files".
  EXPECT_EQ(FolderMemory::KindOf("WBD"), "wbd");
  EXPECT_EQ(FolderMemory::KindOf(""), "files");
  EXPECT_EQ(FolderMemory::KindOf("a b"), "files");
}

TEST(FolderMemoryTest, ADamagedOrHugeFileGivesNothingAndIsReplacedWhole) {
  MemoryStateStore store;
  EXPECT_FALSE(FolderMemory::Recall(store, "wbd"));
  // One byte over the limit is enough for the stored text to be ignored, which Recall reports just
  // like an empty store.
  ASSERT_TRUE(store.Write("file-dialog", std::string(FolderMemory::kMaxFileBytes + 1, 'x')));
  EXPECT_FALSE(FolderMemory::Recall(store, "wbd"));
  ASSERT_TRUE(FolderMemory::Remember(store, "wbd", {.folder = "/shots"}));
  // Each Remember rewrites the whole file, so it must carry the other kinds over: "wbd" has to
  // survive the saving of "pfd".
  ASSERT_TRUE(FolderMemory::Remember(store, "pfd", {.folder = "/settings"}));
  EXPECT_EQ(FolderMemory::Recall(store, "wbd")->folder, "/shots");
  EXPECT_EQ(FolderMemory::Recall(store, "pfd")->folder, "/settings");
  // Remember refuses a relative folder just as Parse does, so it does not write an entry that
  // would be dropped on reading.
  EXPECT_FALSE(FolderMemory::Remember(store, "wbd", {.folder = "relative"}));
  store.FailWrites(true);
  EXPECT_FALSE(FolderMemory::Remember(store, "wbd", {.folder = "/elsewhere"}));
  EXPECT_EQ(FolderMemory::Recall(store, "wbd")->folder, "/shots") << "a failed write loses nothing";
}

TEST(PlacesTest, FolderSettingsBookmarksAndMountTablesAreReadAsTheirWritersMeantThem) {
  // $HOME is replaced by the second argument and escaped quotes are undone. A folder set to $HOME
  // itself counts as not set, so DOCUMENTS is missing from the result. Relative and unquoted
  // values are dropped, while spaces before a name do no harm.
  const auto dirs = ParseUserDirs(
      "# comment\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desk top\"\n"
      "  XDG_PICTURES_DIR=\"/srv/pictures\"\n"
      "XDG_DOCUMENTS_DIR=\"$HOME\"\n"
      "XDG_MUSIC_DIR=\"relative/music\"\n"
      "XDG_VIDEOS_DIR=\"$HOME/Say \\\"hi\\\"\"\n"
      "XDG_TEMPLATES_DIR=unquoted\n"
      "garbage\n",
      "/home/me");
  EXPECT_EQ(dirs, (std::map<std::string, std::string>{{"DESKTOP", "/home/me/Desk top"},
                                                      {"PICTURES", "/srv/pictures"},
                                                      {"VIDEOS", "/home/me/Say \"hi\""}}));

  // The label is what follows the first space; without one the folder's own name is used, and the
  // root shows as "/". The carriage return of the first line must not end up in its label, and a
  // broken byte in a label is replaced without losing the bookmark.
  const auto bookmarks = ParseBookmarks(
      "file:///srv/raw%20files Raw\r\n"
      "file:///srv/plain\n"
      "file:///\n"
      "sftp://studio/x Studio\n"
      "relative/path\n"
      "file:///srv/bad%zz Bad\n"
      "file:///srv/label \xC3\n");
  EXPECT_EQ(bookmarks, (std::vector<Place>{{PlaceKind::Bookmark, "Raw", "/srv/raw files"},
                                           {PlaceKind::Bookmark, "plain", "/srv/plain"},
                                           {PlaceKind::Bookmark, "/", "/"},
                                           {PlaceKind::Bookmark, "\xEF\xBF\xBD", "/srv/label"}}));

  // A varying number of optional fields stands before the lone dash: the first line has one, the
  // second none. The source therefore has to be found from the dash, not by a fixed position, and
  // a line without a dash is dropped. The escapes \040, \011 and \134 are a space, a tab and a
  // backslash, and are undone in the source as well as in the mount point.
  const auto mounts = ParseMountTable(
      "36 35 98:0 / /media/me/PHOTO\\040CARD rw,noatime master:1 - vfat /dev/sdb1 rw\n"
      "37 35 98:0 / /media/me/tab\\011and\\134slash rw - vfat /dev/sd\\040c rw\n"
      "short line\n"
      "38 35 98:0 / relative rw - vfat /dev/sdd rw\n"
      "39 35 98:0 / /media/me/no-dash rw shared:2\n");
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0].mountPoint, "/media/me/PHOTO CARD");
  EXPECT_EQ(mounts[0].source, "/dev/sdb1");
  EXPECT_EQ(mounts[1].mountPoint, "/media/me/tab\tand\\slash");
  EXPECT_EQ(mounts[1].source, "/dev/sd c");
  EXPECT_EQ(DecodeOctalEscapes("a\\04"), "a\\04") << "an escape cut short stays";
  EXPECT_EQ(DecodeHexEscapes("PHOTO\\x20CARD\\x2"), "PHOTO CARD\\x2");

  // The user's name becomes part of the media folder paths, so one with a slash or ".." could
  // point outside them. Such a name gives no folders at all.
  PlaceSources sources;
  sources.user = "../etc";
  EXPECT_TRUE(sources.MediaFolders().empty()) << "a login name never leads elsewhere";
}

// Counts the stats made through it.
class CountingFiles final : public FileSystem {
 public:
  // Public, so that a test can add files and set failures directly, without passing through the
  // counter.
  MemoryFileSystem memory;
  // Mutable because Status is const in the interface but still has to count.
  mutable int stats = 0;

  std::unique_ptr<File> Open(const std::string& p, OpenMode m, int& error) override {
    return memory.Open(p, m, error);
  }
  std::unique_ptr<File> Create(const std::string& p) override { return memory.Create(p); }
  bool ReplaceAtomically(const std::string& p, const void* d, std::size_t n, int& error) override {
    return memory.ReplaceAtomically(p, d, n, error);
  }
  bool Exists(const std::string& p) const override { return memory.Exists(p); }
  std::optional<uint64_t> FileSize(const std::string& p) const override {
    return memory.FileSize(p);
  }
  std::string CurrentDirectory() const override { return memory.CurrentDirectory(); }
  bool SetCurrentDirectory(const std::string& p) override { return memory.SetCurrentDirectory(p); }
  bool ListDirectory(const std::string& p, std::vector<DirectoryEntry>& e,
                     int& err) const override {
    return memory.ListDirectory(p, e, err);
  }
  std::optional<FileStatus> Status(const std::string& p, int& err) const override {
    // Counted before the call is passed on, so a lookup that fails counts too.
    ++stats;
    return memory.Status(p, err);
  }
};

TEST(FolderListingTest, ListsFoldersFirstWithoutAStatAndLooksUpRowsWhenAsked) {
  CountingFiles files;
  for (int i = 0; i < 300; ++i) files.memory.AddFile("/d/shot " + std::to_string(i) + ".cps", {});
  files.memory.AddFile("/d/Notes.txt", std::vector<uint8_t>(1500));
  files.memory.AddFile("/d/.hidden.cps", {});
  files.memory.AddFile("/d/zeta/inner.cps", {});
  files.memory.AddFolder("/d/Alpha");
  files.memory.AddFolder("/d/.git");

  FolderListing listing;
  int error = 0;
  ASSERT_TRUE(listing.Load(files, "/d", error));
  EXPECT_EQ(files.stats, 0) << "reading a folder needs no stat";
  // 300 shots, Notes.txt and the folders Alpha and zeta make 303; the two names starting with a
  // dot are left out.
  ASSERT_EQ(listing.Count(), 303);
  EXPECT_EQ(listing.CellText(0, FolderListing::kName), "Alpha");
  EXPECT_EQ(listing.CellText(1, FolderListing::kName), "zeta");
  EXPECT_EQ(listing.CellText(2, FolderListing::kName), "Notes.txt");
  EXPECT_EQ(listing.CellText(3, FolderListing::kName), "shot 0.cps");
  EXPECT_EQ(listing.CellText(4, FolderListing::kName), "shot 1.cps");
  // The folders take rows 0 and 1 and Notes.txt row 2, so shot n is at row 3 + n, and shot 10 at
  // row 13.
  EXPECT_EQ(listing.CellText(13, FolderListing::kName), "shot 10.cps");
  EXPECT_EQ(listing.RowImage(0), FolderListing::kFolderImage);
  EXPECT_EQ(listing.RowImage(2), FolderListing::kFileImage);

  // 1500 bytes are shown as 2 KB because sizes round up to whole kilobytes. This is the first cell
  // that needs a stat; the row then keeps the result for its other cells.
  EXPECT_EQ(listing.CellText(2, FolderListing::kSize), "2 KB");
  EXPECT_EQ(listing.CellText(2, FolderListing::kModified), listing.CellText(2, 2));
  EXPECT_EQ(listing.CellText(0, FolderListing::kSize), "") << "folders show no size";
  EXPECT_EQ(files.stats, 1) << "one row shown, one stat, however often it is drawn";

  // The rest are filled in batches until none is left, each row once.
  int batches = 0;
  while (listing.FillSome(64)) ++batches;
  // One row is known already, which leaves 302. Four calls fill 256 of them and answer that more
  // remain; the fifth fills the last 46 and answers false, so it is not counted.
  EXPECT_EQ(batches, 4);
  EXPECT_EQ(files.stats, 303);

  // Patterns choose files; folders always show.
  listing.SetPatterns({"*.TXT"});
  // Alpha, zeta and Notes.txt remain. The patterns apply to the folder already loaded, so no
  // second Load is needed.
  ASSERT_EQ(listing.Count(), 3);
  EXPECT_EQ(listing.CellText(2, FolderListing::kName), "Notes.txt");
  listing.SetPatterns({});
  // The empty pattern list has brought the files back. The search ignores case and takes the first
  // match in row order, so it finds "shot 2.cps" before "shot 20.cps".
  EXPECT_EQ(listing.FindPrefix("SHOT 2", 0, listing.Count()), listing.Find("shot 2.cps"));
  EXPECT_EQ(listing.FindPrefix("z", 2, listing.Count()), 1) << "the search wraps round";
  EXPECT_EQ(listing.FindPrefix("q", 0, listing.Count()), -1);

  // A failed Load must not leave the rows of the previous folder behind, or the list would show
  // files that are not in the folder asked for.
  files.memory.FailList("/d/Alpha", EACCES);
  EXPECT_FALSE(listing.Load(files, "/d/Alpha", error));
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(listing.Count(), 0);
  EXPECT_FALSE(listing.Load(files, "/nowhere", error));
  EXPECT_EQ(error, ENOENT);
}

TEST(FolderListingTest, SizesAndDatesAreShownAsTheUserReadsThem) {
  struct SizeCase {
    uint64_t bytes;
    const char* shown;
  };
  // Sizes round up, so a single byte shows as 1 KB and only an empty file as 0 KB. 1234567890 /
  // 1024 is about 1205632.7, which gives 1,205,633.
  for (const SizeCase& c : {SizeCase{0, "0 KB"}, SizeCase{1, "1 KB"}, SizeCase{1024, "1 KB"},
                            SizeCase{1025, "2 KB"}, SizeCase{1234567890, "1,205,633 KB"}}) {
    EXPECT_EQ(FormatFileSize(c.bytes), c.shown) << c.bytes;
  }

  FakeLocalTime utcPlusOne(60);
  FakeLocale locale;
  // The fakes are declared before the object that installs them, so they are destroyed after it
  // and the services never point at a dead object.
  ScopedServices services({.localTime = &utcPlusOne, .locale = &locale});
  const int64_t t = UtcSecondsOf({2024, 3, 5, 13, 7, 0});  // 14:07 local
  struct DateCase {
    DateOrder order;
    bool h24;
    const char* shown;
  };
  const DateCase dates[] = {
      {DateOrder::YearMonthDay, true, "2024/03/05 14:07"},
      {DateOrder::DayMonthYear, true, "05/03/2024 14:07"},
      {DateOrder::MonthDayYear, false, "03/05/2024 2:07 PM"},
  };
  for (const DateCase& c : dates) {
    locale.Set(c.order, c.h24);
    EXPECT_EQ(FormatModified(t), c.shown);
  }
  locale.Set(DateOrder::MonthDayYear, false);
  // 23:30 UTC is 00:30 the next day at one hour ahead, so the date must move to the 6th along with
  // the time, and hour 0 is written as 12 AM.
  EXPECT_EQ(FormatModified(UtcSecondsOf({2024, 3, 5, 23, 30, 0})), "03/06/2024 12:30 AM");
}

class DirectoryListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    // Leftovers under the same id are removed first, since creating a link that already exists
    // would fail.
    dir_ = std::filesystem::temp_directory_path() / ("csu_list_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "folder");
    std::ofstream(dir_ / "file.wbd") << "12345";
    std::filesystem::create_directory_symlink(dir_ / "folder", dir_ / "to folder");
    std::filesystem::create_symlink(dir_ / "file.wbd", dir_ / "to file");
    std::filesystem::create_symlink(dir_ / "gone", dir_ / "broken");
    // A pipe is neither file nor folder. Opening one for reading normally waits for a writer, so a
    // listing that opened entries to learn their kind would hang here.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
  RealFileSystem fs_;
};

TEST_F(DirectoryListingTest, EntriesComeWithTheirKindsAndLinksAreFollowed) {
  std::vector<DirectoryEntry> entries;
  int error = 0;
  ASSERT_TRUE(fs_.ListDirectory(dir_.string(), entries, error));
  std::map<std::string, EntryKind> kinds;
  // The map sorts by name, so the comparison does not depend on the order in which the system
  // lists the folder. Comparing it whole also shows that "." and ".." are not returned.
  for (const DirectoryEntry& e : entries) kinds[e.name] = e.kind;
  EXPECT_EQ(kinds, (std::map<std::string, EntryKind>{{"broken", EntryKind::BrokenLink},
                                                     {"file.wbd", EntryKind::File},
                                                     {"folder", EntryKind::Folder},
                                                     {"pipe", EntryKind::Other},
                                                     {"to file", EntryKind::File},
                                                     {"to folder", EntryKind::Folder}}));

  auto status = fs_.Status(Path("to file"), error);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->kind, EntryKind::File);
  // Five bytes is the size of the target's "12345", not of the link itself.
  EXPECT_EQ(status->size, 5u);
  EXPECT_GT(status->modified, 1600000000);
  // A link whose target is gone still has a status, with a kind of its own; a name that does not
  // exist at all fails with ENOENT below.
  status = fs_.Status(Path("broken"), error);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->kind, EntryKind::BrokenLink);

  struct Failure {
    std::string path;
    int error;
  };
  // The entries still hold the first listing when this loop starts, so the check for emptiness
  // shows that a failed call clears them. The name of 300 bytes is over the limit for one name.
  for (const Failure& f : {Failure{Path("missing"), ENOENT}, Failure{Path("file.wbd"), ENOTDIR},
                           Failure{Path(std::string(300, 'n').c_str()), ENAMETOOLONG}}) {
    EXPECT_FALSE(fs_.ListDirectory(f.path, entries, error)) << f.path;
    EXPECT_EQ(error, f.error) << f.path;
    EXPECT_TRUE(entries.empty());
  }
  EXPECT_FALSE(fs_.Status(Path("missing"), error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(fs_.Status(Path("file.wbd/inside"), error));
  EXPECT_EQ(error, ENOTDIR);

  // The folder's entries by name, as any thread asks for them, say the same.
  const std::shared_ptr<const EntryStatus> byName = fs_.EntryStatusForAnyThread(dir_.string());
  ASSERT_TRUE(byName);
  for (const char* name :
       {"to file", "to folder", "broken", "pipe", "missing", "file.wbd/inside"}) {
    // The two lookups keep separate error codes, so that a failure by name can be compared with
    // the failure by path for the same entry.
    int pathError = 0;
    int nameError = 0;
    const auto byPath = fs_.Status(Path(name), pathError);
    const auto got = byName->Of(name, nameError);
    ASSERT_EQ(got.has_value(), byPath.has_value()) << name;
    if (got) {
      EXPECT_EQ(got->kind, byPath->kind) << name;
      EXPECT_EQ(got->size, byPath->size) << name;
      EXPECT_EQ(got->modified, byPath->modified) << name;
    } else {
      EXPECT_EQ(nameError, pathError) << name;
    }
  }
  // The result is null for a folder that cannot be opened, so callers have to test it before
  // asking for names.
  EXPECT_FALSE(fs_.EntryStatusForAnyThread(Path("missing")));
  EXPECT_FALSE(MemoryFileSystem().EntryStatusForAnyThread("/")) << "a double has none";
}

// A large folder read ahead: the readers and a sort at once look every row
// up once, and a listing left or dropped while they read is safe (this is
// what the thread sanitizer run checks).
TEST_F(DirectoryListingTest, ALargeFolderReadAheadSortsBySizeAtOnce) {
  const std::filesystem::path big = dir_ / "big";
  std::filesystem::create_directories(big);
  constexpr int kFiles = 5000;
  std::map<std::string, uint64_t> sizes;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "shot " + std::to_string(i) + ".cps";
    // The sizes run from 0 to 3000 in an order unlike that of the names: shot 1 gets 7919 % 3001 =
    // 1917 bytes. With 5000 files some sizes must repeat, as for shot 0 and shot 3001, both empty,
    // which gives the tie check below something to test.
    const uint64_t size = static_cast<uint64_t>(i * 7919 % 3001);
    std::ofstream(big / name).close();
    // Resizing sets the length without writing the contents, which keeps 5000 files cheap to make.
    std::filesystem::resize_file(big / name, size);
    sizes[name] = size;
  }
  for (bool ascending : {true, false}) {
    FolderListing listing;
    // Reading ahead is switched on before Load, so that it applies to the folder about to be
    // loaded.
    listing.SetReadAhead(true);
    int error = 0;
    ASSERT_TRUE(listing.Load(fs_, big.string(), error));
    // Sorting by size needs the size of each row, and it is asked for right after Load, when the
    // readers may still be at work. The checks below expect no row to be left unknown.
    listing.Sort(FolderListing::kSize, ascending);
    ASSERT_EQ(listing.Count(), kFiles);
    for (int row = 0; row < kFiles; ++row) {
      const FolderListing::Row& r = listing.At(row);
      ASSERT_TRUE(r.known) << r.name;
      ASSERT_EQ(r.size, sizes[r.name]) << r.name;
      if (row == 0) continue;
      const FolderListing::Row& before = listing.At(row - 1);
      ASSERT_TRUE(ascending ? before.size <= r.size : before.size >= r.size) << r.name;
      // Rows of one size keep their names' order.
      if (before.size == r.size) {
        // This holds in the falling order too: sizes are reversed, but names within one size still
        // rise.
        ASSERT_TRUE(NaturalLess(before.name, r.name)) << r.name;
      }
    }
  }
  {
    FolderListing left;
    left.SetReadAhead(true);
    int error = 0;
    ASSERT_TRUE(left.Load(fs_, big.string(), error));
    ASSERT_TRUE(left.Load(fs_, dir_.string(), error)) << "another folder while the first is read";
    // The five bytes of file.wbd show as 1 KB, so the answer comes from the second folder and no
    // late result for the first has landed in its rows.
    EXPECT_EQ(left.CellText(left.Find("file.wbd"), FolderListing::kSize), "1 KB");
    // This listing goes out of scope straight after Load, so its destructor has to cope with
    // readers that may not have finished.
    FolderListing dropped;
    dropped.SetReadAhead(true);
    ASSERT_TRUE(dropped.Load(fs_, big.string(), error));
  }
}

}  // namespace
}  // namespace csu::ui
