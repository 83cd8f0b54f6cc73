/*
 * Tests loading and saving of both file kinds, in memory and on a real disk. The memory file
 * system lets opens and writes fail on demand; the disk tests use the system's own size limit,
 * FIFOs, links and permissions. A save must either replace the target whole or report FileSave and
 * leave what was there, and a load must refuse a target that is no regular file without waiting on
 * it. A watchdog thread turns a load that hangs on a FIFO into a failed test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "files/SettingsFileIo.h"
#include "files/SettingsFileResources.h"
#include "personal/DataBuilder.h"
#include "personal/model/PersonalFunctionFile.h"
#include "ui/system/FileSystem.h"
#include "ui/testing/MemoryFileSystem.h"

namespace csu {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFileIo, LoadAndSaveBothKindsThroughTheFileService) {
  ui::MemoryFileSystem files;
  PersonalFunctionValues v;
  v.registered(8) = 1;
  v.value(8) = 5;
  ASSERT_EQ(SaveValuesFile(files, "/d/a.pfd", v), ErrorNumber::None);
  auto image = EncodeValuesFile(v);
  EXPECT_EQ(files.Content("/d/a.pfd"), std::vector<uint8_t>(image.begin(), image.end()));
  auto loaded = LoadValuesFile(files, "/d/a.pfd");
  ASSERT_EQ(loaded.error, ErrorNumber::None);
  EXPECT_TRUE(loaded.values.SameSettings(v));

  PersonalFunctionData d = PersonalFunctionData::MakeData(testing::FullCameraData());
  ASSERT_EQ(SaveDataFile(files, "/d/b.pfd", d), ErrorNumber::None);
  auto data = LoadDataFile(files, "/d/b.pfd");
  ASSERT_EQ(data.error, ErrorNumber::None);
  EXPECT_EQ(data.data, testing::FullCameraData());

  // Each loader gets the other kind's file. Both have the same extension, so only the header can
  // tell them apart.
  EXPECT_EQ(LoadValuesFile(files, "/d/b.pfd").error, ErrorNumber::UnsupportedVersion);
  EXPECT_EQ(LoadDataFile(files, "/d/a.pfd").error, ErrorNumber::UnsupportedVersion);
  EXPECT_EQ(LoadValuesFile(files, "/d/missing.pfd").error, ErrorNumber::FileLoad);
  // One byte above the limit for data files.
  files.AddFile("/d/huge.pfd", std::vector<uint8_t>(kMaxDataFileSize + 1, 0));
  EXPECT_EQ(LoadDataFile(files, "/d/huge.pfd").error, ErrorNumber::FileLoad);
  // From here on this path cannot be opened, and load and save each report that with an error
  // number of their own.
  files.FailOpen("/d/a.pfd");
  EXPECT_EQ(LoadValuesFile(files, "/d/a.pfd").error, ErrorNumber::FileLoad);
  EXPECT_EQ(SaveValuesFile(files, "/d/a.pfd", v), ErrorNumber::FileSave);
}

TEST(SettingsFileIo, ProposedNameSkipsExistingFiles) {
  ui::MemoryFileSystem files;
  auto exists = [&files](const std::string& path) { return files.Exists(path); };
  EXPECT_EQ(DefaultSaveName("/d", "Untitled", "pfd", exists), "Untitled");
  files.AddFile("/d/Untitled.pfd", {});
  files.AddFile("/d/Untitled(2).pfd", {});
  files.AddFile("/d/Untitled.cps", {});
  EXPECT_EQ(DefaultSaveName("/d", "Untitled", "pfd", exists), "Untitled(3)");
  // Only names with the same extension count: Untitled.cps is taken, but the second .pfd file does
  // not push the number to 3.
  EXPECT_EQ(DefaultSaveName("/d", "Untitled", "cps", exists), "Untitled(2)");
  // ProposedSaveName is not given a base name, so the resources are registered before it is
  // called.
  RegisterSettingsFileResources();
  EXPECT_EQ(ProposedSaveName(files, "/d", "pfd"), "Untitled(3)");
}

TEST(SettingsFileIo, AFailedSaveKeepsTheEarlierFile) {
  ui::MemoryFileSystem files;
  const std::vector<uint8_t> earlier(352, 0xEE);
  files.AddFile("/d/keep.pfd", earlier);
  // The write breaks off after 100 of 352 bytes, so a save that wrote straight into the target
  // would leave a damaged file.
  files.FailWritesAfter("/d/keep.pfd", 100);
  EXPECT_EQ(SaveValuesFile(files, "/d/keep.pfd", PersonalFunctionValues()), ErrorNumber::FileSave);
  EXPECT_EQ(files.Content("/d/keep.pfd"), earlier);
}

// The same guarantee on a real disk: the file system refuses everything past
// 100 bytes, the earlier file stays whole and no temporary file is left.
TEST(SettingsFileIo, AWriteThatFailsHalfWayOnDiskKeepsTheEarlierFile) {
  // The process id keeps simultaneous runs apart; a folder left over under the same id is removed
  // first.
  const fs::path dir = fs::temp_directory_path() / ("csu-pfd-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "keep.pfd").string();
  ui::RealFileSystem files;
  PersonalFunctionValues earlierValues;
  // Marks the earlier file, so that the load at the end can tell it from the values of the failed
  // save.
  earlierValues.value(1) = 0xEE;
  ASSERT_EQ(SaveValuesFile(files, path, earlierValues), ErrorNumber::None);

  // Writing past the file size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write fails with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without privileges.
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked after the limit is restored, since the limit applies to all
  // files the process writes.
  const ErrorNumber result = SaveValuesFile(files, path, PersonalFunctionValues());
  ::setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(result, ErrorNumber::FileSave);
  auto loaded = LoadValuesFile(files, path);
  ASSERT_EQ(loaded.error, ErrorNumber::None);
  EXPECT_EQ(loaded.values.value(1), 0xEEu);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

// A folder of its own in the temporary directory, removed afterwards.
struct TempFolder {
  // The name depends only on the process id, so two instances alive at once in one process would
  // share, and remove, the same folder.
  fs::path dir = fs::temp_directory_path() / ("csu-files-" + std::to_string(::getpid()));
  TempFolder() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Runs also when a failed ASSERT returns early from the test.
  ~TempFolder() { fs::remove_all(dir); }
  std::string operator/(const char* name) const { return (dir / name).string(); }
};

// Runs `load`; should it block (a FIFO opened without a writer), a watchdog
// opens the FIFO's other end after a while so that the test ends and fails.
template <typename Load>
bool ReturnsWithoutHelp(const std::string& fifo, Load load) {
  std::mutex mutex;
  std::condition_variable done;
  // The mutex guards returned. The caller reads rescued only after the join, so that needs no
  // lock.
  bool returned = false, rescued = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    // The predicate is also checked before the first wait, so a load that returned before this
    // thread started is not missed.
    if (done.wait_for(lock, std::chrono::seconds(10), [&] { return returned; })) return;
    rescued = true;
    // With O_NONBLOCK this open fails at once if nobody is reading the FIFO, so the watchdog
    // cannot block itself. If a load is waiting, the open lets it go on, and the close gives it an
    // end of file.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  load();
  {
    std::lock_guard lock(mutex);
    returned = true;
  }
  done.notify_all();
  watchdog.join();
  return !rescued;
}

TEST(SettingsFileIo, ReadersRefuseAnythingButARegularFileWithoutBlocking) {
  TempFolder temp;
  const std::string fifo = temp / "pipe.pfd";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(temp.dir / "folder.pfd");
  ui::RealFileSystem files;
  for (const std::string& path : {fifo, temp / "folder.pfd", std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    ErrorNumber prefix = ErrorNumber::None, whole = ErrorNumber::None;
    // The same FIFO is passed for the folder and the device, where opening it helps nobody; there
    // the watchdog only reports a load that takes ten seconds.
    EXPECT_TRUE(ReturnsWithoutHelp(fifo, [&] { prefix = LoadValuesFile(files, path).error; }));
    EXPECT_TRUE(ReturnsWithoutHelp(fifo, [&] { whole = LoadDataFile(files, path).error; }));
    EXPECT_EQ(prefix, ErrorNumber::FileLoad);
    EXPECT_EQ(whole, ErrorNumber::FileLoad);
  }
}

TEST(SettingsFileIo, ASaveRefusesATargetThatIsNoWritableRegularFile) {
  TempFolder temp;
  ui::RealFileSystem files;
  const std::string fifo = temp / "pipe.pfd";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = temp / "link.pfd";
  fs::create_symlink(fifo, link);
  const std::string readOnly = temp / "read-only.pfd";
  PersonalFunctionValues earlier;
  earlier.value(1) = 0xEE;
  ASSERT_EQ(SaveValuesFile(files, readOnly, earlier), ErrorNumber::None);
  // By default permissions replaces the whole mode, so the owner's write permission is gone too.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);

  for (const std::string& path : {fifo, link, readOnly}) {
    EXPECT_EQ(SaveValuesFile(files, path, PersonalFunctionValues()), ErrorNumber::FileSave) << path;
  }
  // A save that renamed a new file over these paths would have turned the FIFO or the link into a
  // regular file.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(LoadValuesFile(files, readOnly).values.value(1), 0xEEu);
  // Only the three targets are there: no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.dir), fs::directory_iterator()), 3);
  // A writable file is replaced as before.
  fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(SaveValuesFile(files, readOnly, PersonalFunctionValues()), ErrorNumber::None);
}

}  // namespace
}  // namespace csu
