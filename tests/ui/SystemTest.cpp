/*
 * Tests the calendar arithmetic, local time, locale formats, file access, help viewer, state
 * store, service table and stock icons that the UI layer gets from the system. Where a double
 * stands in for the real thing, some tests hold both to the same rules: one helper runs over the
 * fake and the system local time, and the memory file system is asked the same questions as the
 * real one. The file tests share a fixture that gives each test an empty folder and removes it
 * afterwards. Several tests change state of the whole process, such as TZ, the umask or the
 * current directory, and put it back so that later tests are not affected.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "ui/core/Faults.h"
#include "ui/graphics/Bitmap.h"
#include "ui/system/FileSystem.h"
#include "ui/system/HelpService.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"
#include "ui/system/StateStore.h"
#include "ui/system/StockIcons.h"
#include "ui/testing/FakeLocalTime.h"
#include "ui/testing/FakeLocale.h"
#include "ui/testing/MemoryFileSystem.h"
#include "ui/testing/RecordingHelpService.h"

namespace csu::ui {
namespace {

TEST(CalendarTest, LeapYearsAndMonthLengths) {
  struct Case {
    int year, month, days;
  };
  // The century years show the full Gregorian rule: 2000 divides by 400 and has a 29 February,
  // 2100 divides only by 100 and has none. Month 13 yields 0 days, so an invalid month is answered
  // and not used as an index.
  const Case cases[] = {{2004, 2, 29},  {2000, 2, 29}, {2001, 2, 28}, {2100, 2, 28},
                        {2030, 12, 31}, {2030, 4, 30}, {2030, 13, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  EXPECT_FALSE(IsValidDateTime({2001, 2, 29, 0, 0, 0}));
  EXPECT_TRUE(IsValidDateTime({2004, 2, 29, 23, 59, 59}));
  EXPECT_EQ(UtcSecondsOf({1970, 1, 1, 0, 0, 0}), 0);
  // 1 March 2000 is day 11017: 30 years of 365 days, 7 leap days from 1972 to 1996, then 31 + 29
  // days. Times 86400 that is 951868800, and one second less must land on the leap day.
  EXPECT_EQ(UtcSecondsOf({2000, 3, 1, 0, 0, 0}), 951868800);
  EXPECT_EQ(UtcDateTimeOf(951868800 - 1), (DateTime{2000, 2, 29, 23, 59, 59}));
  // Seconds before 1970 must round down to the previous day. Plain integer division would put -1
  // in day 0 with a negative time of day.
  EXPECT_EQ(UtcDateTimeOf(-1), (DateTime{1969, 12, 31, 23, 59, 59}));
}

// Both local-time implementations convert the same way for the same rules.
void ExpectCentralEuropeanRules(const LocalTime& t) {
  // Winter: UTC+1; summer: UTC+2 (change on the last Sundays of March and October, 2004).
  EXPECT_EQ(t.ToSecondsSince1970({2004, 1, 15, 12, 0, 0}), UtcSecondsOf({2004, 1, 15, 11, 0, 0}));
  EXPECT_EQ(t.ToSecondsSince1970({2004, 7, 15, 12, 0, 0}), UtcSecondsOf({2004, 7, 15, 10, 0, 0}));
  // These two seconds straddle the spring change: 00:59:59 UTC is still 01:59:59 local, and the
  // next second reads 03:00:00 because the hour from 02:00 is skipped.
  EXPECT_EQ(t.FromSecondsSince1970(UtcSecondsOf({2004, 3, 28, 0, 59, 59})),
            (DateTime{2004, 3, 28, 1, 59, 59}));
  EXPECT_EQ(t.FromSecondsSince1970(UtcSecondsOf({2004, 3, 28, 1, 0, 0})),
            (DateTime{2004, 3, 28, 3, 0, 0}));
  // At 01:00 UTC the autumn change takes effect, so the local clock reads 02:00 for the second
  // time; it first did so an hour earlier, at UTC+2.
  EXPECT_EQ(t.FromSecondsSince1970(UtcSecondsOf({2004, 10, 31, 1, 0, 0})),
            (DateTime{2004, 10, 31, 2, 0, 0}));
  // The round trip uses seconds outside the repeated October hour, where one local time stands for
  // two different seconds and could not be mapped back uniquely.
  for (int64_t s : {int64_t{0}, int64_t{1080000000}, int64_t{1900000000}}) {
    EXPECT_EQ(t.ToSecondsSince1970(*t.FromSecondsSince1970(s)), s);
  }
  // An impossible date is refused. It is not carried over into 1 March, as mktime would do.
  EXPECT_EQ(t.ToSecondsSince1970({2004, 2, 30, 0, 0, 0}), std::nullopt);
}

TEST(LocalTimeTest, FakeFollowsTheEuropeanDaylightSavingRule) {
  FakeLocalTime fake(60, true);
  ExpectCentralEuropeanRules(fake);
  EXPECT_EQ(fake.ToSecondsSince1970({2004, 3, 28, 2, 30, 0}), std::nullopt);  // in the spring gap
}

TEST(LocalTimeTest, SystemUsesTheZoneOfTheEnvironment) {
  const char* old = std::getenv("TZ");
  // The value is copied before setenv, which may invalidate the pointer from getenv. Afterwards
  // the old pointer only tells whether the variable was set at all.
  std::string saved = old ? old : "";
  // A POSIX rule string needs no zone database on the machine. Its sign counts westward, so CET-1
  // means UTC+1; M3.5.0 and M10.5.0 are the last Sundays of March and October, and the change back
  // comes at 03:00 local time.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  ExpectCentralEuropeanRules(SystemLocalTime());
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // Restoring the variable is not enough: the C library keeps the zone it parsed until tzset reads
  // TZ again.
  tzset();
}

TEST(LocalTimeTest, FakeNowMovesWithTheInstalledClock) {
  VirtualClock clock;
  ScopedClock scoped(clock);
  FakeLocalTime fake;
  // The fake has no running time of its own: 45 virtual seconds after 23:59:30 it reads 00:00:15,
  // with day, month and year all carried over.
  fake.SetNow({2030, 12, 31, 23, 59, 30});
  clock.Advance(Milliseconds(45000));
  EXPECT_EQ(fake.Now(), (DateTime{2031, 1, 1, 0, 0, 15}));
}

TEST(LocaleTest, DateOrderAndClockComeFromTheFormats) {
  struct Case {
    const char* format;
    DateOrder order;
  };
  // The order follows from where day, month and year fields stand, whatever text lies between
  // them. Shorthands count as what they expand to: %F is year-month-day, %D is month/day/year, and
  // %e and %b are a day and a month.
  const Case cases[] = {
      {"%m/%d/%Y", DateOrder::MonthDayYear},     {"%d.%m.%Y", DateOrder::DayMonthYear},
      {"%d/%m/%y", DateOrder::DayMonthYear},     {"%Y-%m-%d", DateOrder::YearMonthDay},
      {"%F", DateOrder::YearMonthDay},           {"%D", DateOrder::MonthDayYear},
      {"%Y年%m月%d日", DateOrder::YearMonthDay}, {"%e %b %Y", DateOrder::DayMonthYear}};
  for (const Case& c : cases) EXPECT_EQ(SystemLocale::OrderOfFormat(c.format), c.order) << c.format;
  EXPECT_TRUE(SystemLocale::Is24HourFormat("%H:%M:%S"));
  EXPECT_TRUE(SystemLocale::Is24HourFormat("%T"));
  EXPECT_FALSE(SystemLocale::Is24HourFormat("%I:%M:%S %p"));
  EXPECT_FALSE(SystemLocale::Is24HourFormat("%r"));
}

class RealFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("csu_fs_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
  RealFileSystem fs_;
};

TEST_F(RealFileSystemTest, ReadsAndWritesExactCountsAndHonoursExclusiveOpens) {
  std::string path = Path("a.pfd");
  EXPECT_FALSE(fs_.Exists(path));
  EXPECT_EQ(fs_.Open(path, OpenMode::ReadShared), nullptr);
  auto out = fs_.Create(path);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->Write("\x01\x02\x03\x04", 4));
  ASSERT_TRUE(out->Close());
  EXPECT_EQ(fs_.FileSize(path), 4u);

  auto shared1 = fs_.Open(path, OpenMode::ReadShared);
  auto shared2 = fs_.Open(path, OpenMode::ReadShared);
  ASSERT_NE(shared1, nullptr);
  EXPECT_NE(shared2, nullptr);
  // Refused although the readers belong to this same process. A lock owned by the process as a
  // whole, as classic fcntl record locks are, would not conflict here.
  EXPECT_EQ(fs_.Open(path, OpenMode::ReadExclusive), nullptr);
  unsigned char buf[4] = {};
  EXPECT_TRUE(shared1->Read(buf, 3));
  EXPECT_EQ(buf[2], 3);
  EXPECT_FALSE(shared1->Read(buf, 2));  // only one byte is left: short reads fail
  // Both shared readers must be gone before the exclusive open below can succeed.
  shared1.reset();
  shared2.reset();
  EXPECT_NE(fs_.Open(path, OpenMode::ReadExclusive), nullptr);
  EXPECT_EQ(fs_.Open(dir_.string(), OpenMode::ReadShared), nullptr);  // a folder is not a file
}

TEST_F(RealFileSystemTest, AtomicReplaceLeavesEitherTheOldOrTheNewContent) {
  std::string path = Path("settings.wbd");
  ASSERT_TRUE(fs_.ReplaceAtomically(path, "old", 3));
  ASSERT_TRUE(fs_.ReplaceAtomically(path, "newer", 5));
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "newer");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // no temporary left
  EXPECT_FALSE(fs_.ReplaceAtomically(Path("missing/x.wbd"), "x", 1));
}

TEST_F(RealFileSystemTest, AtomicReplaceKeepsALinkAndTheUmask) {
  std::string target = Path("real.pfd");
  std::string link = Path("link.pfd");
  ASSERT_TRUE(fs_.ReplaceAtomically(target, "old", 3));
  std::filesystem::create_symlink(target, link);
  // Writing by way of the link must replace the file it points to. Renaming a new file over the
  // link itself would leave the target with its old content.
  ASSERT_TRUE(fs_.ReplaceAtomically(link, "new", 3));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::ifstream in(target);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "new");

  mode_t old = ::umask(077);
  ASSERT_TRUE(fs_.ReplaceAtomically(Path("private.pfd"), "x", 1));
  ::umask(old);
  EXPECT_EQ(
      std::filesystem::status(Path("private.pfd")).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(RealFileSystemTest, HelpTargetsKeepTheContextOfTheTopic) {
  const std::string target = Path("CAMSETUI.chm") + ">main";
  const std::string url = "file://" + dir_.string() + "/";
  EXPECT_EQ(ViewerHelpService::ResolveTopic(target, 2), "");  // nothing installed
  // Help that is not installed, or a viewer that cannot start, is said on
  // stderr; nothing else happens.
  ::testing::internal::CaptureStderr();
  // The viewer given here could be started, so the failure comes from the missing help alone.
  EXPECT_FALSE(ViewerHelpService("/bin/true").ShowTopic(target, 2));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "camsetui: no help page for context 2: the help is not installed (" + Path("CAMSETUI") +
                ")\n");

  std::filesystem::create_directories(dir_ / "CAMSETUI");
  std::ofstream(dir_ / "CAMSETUI" / "index.html") << "<p>help</p>";
  EXPECT_EQ(ViewerHelpService::ResolveTopic(target, 2), url + "CAMSETUI/index.html");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ViewerHelpService(Path("no-such-viewer")).ShowTopic(target, 2));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot start"), std::string::npos);
  // The compiled file is opened at the topic for the context, and the HTML
  // folder's page for the context comes first where there is one.
  std::ofstream(dir_ / "CAMSETUI.chm") << "compiled";
  std::ofstream(dir_ / "CAMSETUI" / "context-3.html") << "<p>detailed</p>";
  // With all three forms present the order shows: context 3 has its own page, while 2 and 4000 go
  // to the compiled file, even though index.html, which served context 2 above, still exists.
  struct Case {
    uint32_t context;
    std::string url;
  } cases[] = {
      {3, url + "CAMSETUI/context-3.html"},
      {2, url + "CAMSETUI.chm#context-2"},
      {4000, url + "CAMSETUI.chm#context-4000"},
  };
  for (const Case& c : cases) EXPECT_EQ(ViewerHelpService::ResolveTopic(target, c.context), c.url);

  // Characters that mean something in a URL are escaped in the path.
  std::filesystem::create_directories(dir_ / "odd #1%");
  std::ofstream(dir_ / "odd #1%" / "HELP.chm") << "compiled";
  EXPECT_EQ(ViewerHelpService::ResolveTopic(Path("odd #1%/HELP.chm") + ">main", 7),
            url + "odd%20%231%25/HELP.chm#context-7");

  // The viewer gets the address as its one argument, without a shell between.
  const std::string viewer = Path("viewer.sh");
  const std::string seen = Path("seen.txt");
  // The script writes to a .part file and renames it, so the wait below never sees a half-written
  // result. Its printf puts a bar after each argument, so a single bar at the end proves there was
  // just one.
  std::ofstream(viewer) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << seen << ".part'\nmv '" << seen
                        << ".part' '" << seen << "'\n";
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  ASSERT_TRUE(ViewerHelpService(viewer).ShowTopic(target, 2));
  for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i) usleep(10000);
  std::ifstream in(seen);
  std::string args((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(args, url + "CAMSETUI.chm#context-2|");

  // A viewer that stays open is no child of ours and nothing of ours waits
  // for it (a thread would run the library's code after a host unloaded it).
  const std::string lasting = Path("lasting.sh");
  const std::string started = Path("started");
  std::ofstream(lasting) << "#!/bin/sh\n: > '" << started << "'\nsleep 2\n";
  std::filesystem::permissions(lasting, std::filesystem::perms::owner_all);
  auto threads = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator());
  };
  const auto threadsBefore = threads();
  ASSERT_TRUE(ViewerHelpService(lasting).ShowTopic(target, 2));
  EXPECT_EQ(threads(), threadsBefore);
  // ECHILD means this process has no children at all, running or finished, although the viewer
  // sleeps for two seconds. A return of 0 would mean that a child is still running.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  for (int i = 0; i < 500 && !std::filesystem::exists(started); ++i) usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(started));
}

TEST_F(RealFileSystemTest, CurrentDirectoryCanBeSavedAndRestored) {
  std::string saved = fs_.CurrentDirectory();
  ASSERT_FALSE(saved.empty());
  ASSERT_TRUE(fs_.SetCurrentDirectory(dir_.string()));
  // The temporary folder may be reached through a symbolic link, while the system reports the
  // resolved path, so the expected side is resolved too.
  EXPECT_EQ(std::filesystem::path(fs_.CurrentDirectory()), std::filesystem::canonical(dir_));
  EXPECT_FALSE(fs_.SetCurrentDirectory(Path("nowhere")));

  // A folder deeper than PATH_MAX bytes is still given whole.
  const std::string name(200, 'd');
  // Each level adds 201 bytes, so 30 levels can reach about 6030, past Linux's PATH_MAX of 4096.
  // The folders are made and entered one at a time by short relative names, because a single path
  // that long would be refused.
  for (int i = 0; i < 30 && fs_.CurrentDirectory().size() <= PATH_MAX; ++i) {
    ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(name.c_str()), 0);
  }
  EXPECT_GT(fs_.CurrentDirectory().size(), static_cast<size_t>(PATH_MAX));
  EXPECT_TRUE(fs_.SetCurrentDirectory(saved));
  std::error_code ignored;
  std::filesystem::remove_all(dir_ / name, ignored);
}

TEST_F(RealFileSystemTest, FoldersAreCreatedAndWritableFoldersTold) {
  int error = 0;
  EXPECT_TRUE(fs_.CreateFolder(Path("new"), error));
  EXPECT_FALSE(fs_.CreateFolder(Path("new"), error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_FALSE(fs_.CreateFolder(Path("missing/new"), error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_TRUE(fs_.CanWriteIn(Path("new"), error));
  EXPECT_FALSE(fs_.CanWriteIn(Path("missing"), error));
  // A read-only folder refuses whoever is not the superuser, who may write anyway.
  ::chmod(Path("new").c_str(), 0555);
  EXPECT_EQ(fs_.CanWriteIn(Path("new"), error), ::geteuid() == 0);
  ::chmod(Path("new").c_str(), 0755);

  // The in-memory double must report the same kind of error codes, so code tested against it sees
  // a read-only folder as it would on disk.
  MemoryFileSystem memory;
  memory.AddFolder("/ro");
  memory.SetReadOnly("/ro");
  EXPECT_FALSE(memory.CanWriteIn("/ro", error));
  EXPECT_EQ(error, EACCES);
  EXPECT_FALSE(memory.CreateFolder("/ro/sub", error));
  EXPECT_FALSE(memory.ReplaceAtomically("/ro/a", "x", 1));
  EXPECT_TRUE(memory.CreateFolder("/rw", error));
  EXPECT_TRUE(memory.CanWriteIn("/rw", error));
}

// The user's state files: only plain files are read, and a write replaces
// whatever is at the name without writing through it.
TEST_F(RealFileSystemTest, StateFilesAreReadOnlyWhenPlainAndReplacedWhole) {
  UserStateStore store(Path("state/camsetui"));
  // The folder does not exist yet: reading finds nothing, and the first write creates it together
  // with its parent.
  EXPECT_FALSE(store.Read("memory", 1024));
  ASSERT_TRUE(store.Write("memory", "first"));
  EXPECT_EQ(store.Read("memory", 1024), "first");
  struct stat st {};
  ASSERT_EQ(::stat(Path("state/camsetui").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder is the user's alone";
  // "first" has 5 bytes and the limit is 4: the read fails as a whole and does not return a
  // shortened text.
  EXPECT_FALSE(store.Read("memory", 4)) << "longer than asked for";
  for (const char* bad : {"", ".hidden", "../up", "a/b", "sp ace"}) {
    EXPECT_FALSE(store.Write(bad, "x")) << bad;
    EXPECT_FALSE(store.Read(bad, 10)) << bad;
  }

  std::ofstream(Path("elsewhere")) << "keep";
  const std::string link = Path("state/camsetui/linked");
  std::filesystem::create_symlink(Path("elsewhere"), link);
  EXPECT_FALSE(store.Read("linked", 1024)) << "a link is not followed";
  ASSERT_TRUE(store.Write("linked", "new"));
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(store.Read("linked", 1024), "new");
  std::ifstream kept(Path("elsewhere"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");

  ASSERT_EQ(::mkfifo(Path("state/camsetui/fifo").c_str(), 0600), 0);
  EXPECT_FALSE(store.Read("fifo", 1024)) << "returns at once, without a writer";
  std::filesystem::create_directory(Path("state/camsetui/folder"));
  EXPECT_FALSE(store.Write("folder", "x"));
  // No temporary file is left behind by the failed write, and one a writer
  // killed long ago goes with the next write.
  const std::string stale = Path("state/camsetui/.memory.99.1");
  // The two leftovers differ in age only: this one is dated an hour back and is removed, while the
  // fresh one stays because another writer may still be using it.
  std::ofstream(stale) << "half";
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(stale, old);
  std::ofstream(Path("state/camsetui/.memory.98.1")) << "being written";
  ASSERT_TRUE(store.Write("memory", "second"));
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(Path("state/camsetui")))
    names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".memory.98.1", "fifo", "folder", "linked", "memory"}));
}

TEST(MemoryFileSystemTest, FailsOnDemandAndKeepsOldContentOnAFailedReplace) {
  MemoryFileSystem fs;
  fs.AddFile("/a", {1, 2, 3});
  fs.FailOpen("/locked");
  EXPECT_EQ(fs.Create("/locked"), nullptr);
  // The limit counts bytes for that path: "xy" uses up both, so the next single byte fails. The
  // limit of 1 on /a below likewise stops a 4-byte replace, which must leave the old bytes in
  // place.
  fs.FailWritesAfter("/b", 2);
  auto b = fs.Create("/b");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->Write("xy", 2));
  EXPECT_FALSE(b->Write("z", 1));
  fs.FailWritesAfter("/a", 1);
  EXPECT_FALSE(fs.ReplaceAtomically("/a", "long", 4));
  EXPECT_EQ(fs.Content("/a"), (std::vector<uint8_t>{1, 2, 3}));
  // This reader has to stay alive for the next two checks, since an open file is what refuses the
  // exclusive open and the create.
  auto reader = fs.Open("/a", OpenMode::ReadShared);
  EXPECT_EQ(fs.Open("/a", OpenMode::ReadExclusive), nullptr);
  EXPECT_EQ(fs.Create("/a"), nullptr);
}

TEST(ServicesTest, DoublesAreInstalledForAScopeAndTheRealOnesComeBack) {
  LocalTime* realTime = Services().localTime;
  RecordingHelpService help;
  FakeLocale locale(DateOrder::DayMonthYear, false);
  {
    // Only the named services are replaced; those left out keep the current one, as the local time
    // shows. The doubles are declared outside the block, so the recorded requests can be read
    // after the real services return.
    ScopedServices scoped({.locale = &locale, .help = &help});
    EXPECT_EQ(Services().localTime, realTime);
    EXPECT_EQ(Services().locale->Order(), DateOrder::DayMonthYear);
    EXPECT_TRUE(Services().help->ShowTopic("CAMSETUI.chm", 3));
  }
  EXPECT_NE(Services().help, &help);
  ASSERT_EQ(help.requests.size(), 1u);
  EXPECT_EQ(help.requests[0].context, 3u);
  EXPECT_FALSE(ViewerHelpService("/nonexistent/viewer").ShowTopic("/x", 1));
}

TEST(StockIconsTest, EveryIconIsDrawnAndLoadingCanFail) {
  BuiltinStockIcons icons;
  for (StockIcon i :
       {StockIcon::Information, StockIcon::Warning, StockIcon::Error, StockIcon::Question}) {
    auto b = icons.Load(i);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 32);
    EXPECT_EQ(b->At(0, 0).a, 0);      // transparent corner
    EXPECT_EQ(b->At(16, 16).a, 255);  // opaque centre
  }
  // The fault is used up by one load: the first attempt returns null and the second succeeds while
  // the fault object is still in scope.
  ScopedFault fault(Fault::IconLoad);
  EXPECT_EQ(icons.Load(StockIcon::Warning), nullptr);
  EXPECT_NE(icons.Load(StockIcon::Warning), nullptr);
}

}  // namespace
}  // namespace csu::ui
