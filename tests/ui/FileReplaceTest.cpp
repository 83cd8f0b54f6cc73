// Saves on the real file system: names up to the folder's limit, no
// temporary that outlives a save, the old file's owner and permissions, and
// refusals that name the reason the system gave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ui/system/FileReplace.h"

namespace csu::ui {
namespace {

namespace fs = std::filesystem;

// Each test saves through ReplaceFileDurably into a scratch folder that the fixture creates and
// deletes, then compares the returned errno value, the content read back and the folder's sorted
// listing with what it expects. Tests that loop over this array put both starting kinds of
// temporary through the same checks, so each pass has to leave the folder ready for the next.
// Conditions that need another user or a mount are set up in a forked child, which hands its
// results back as one string.
constexpr Temporary kBothKinds[] = {Temporary::UnnamedWherePossible, Temporary::Named};

const char* NameOf(Temporary t) {
  return t == Temporary::Named ? "named temporary" : "unnamed temporary";
}

class FileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs apart; the removal that follows clears what an earlier
    // process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("csu_replace_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Deleting entries needs write and search permission on the folder that holds them, so the
    // owner's bits are added back first.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
    // checks that the file exists.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
  }
  static int Save(const std::string& path, const std::string& text,
                  Temporary first = Temporary::UnnamedWherePossible) {
    return ReplaceFileDurably(path, text.data(), text.size(), first);
  }
  std::vector<std::string> Entries(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so listings are sorted before they are compared.
    // Names starting with a dot are included, which is how a leftover temporary shows up.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file's modification time moved into the past.
  static void Age(const std::string& path, std::chrono::seconds by) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - by);
  }

  fs::path dir_;
};

TEST_F(FileReplaceTest, NamesUpToTheFoldersLimitAreSaved) {
  // 255 bytes of two-byte characters and a tail: the temporary's name is cut
  // inside a character unless the cut keeps to character boundaries.
  std::string accented;
  // 125 characters of two bytes plus "x.pfd" make 255 bytes. A stem cut at 247 bytes would end on
  // the first byte of the 124th character; the nearest boundary is at 246.
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  const std::vector<std::string> names = {
      "a.tcd",
      std::string(243, 'n') + ".tcd",  // 247 bytes: the last whose ".<name>.XXXXXX" fits
      std::string(244, 'n') + ".tcd",
      std::string(246, 'n') + ".tcd",
      std::string(251, 'n') + ".tcd",  // 255 bytes
      accented + "x.pfd",
  };
  for (Temporary first : kBothKinds) {
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(NameOf(first)) + ", " + std::to_string(name.size()) + " bytes");
      // The first save creates the file and the second replaces it, so both cases run for each
      // name.
      ASSERT_EQ(Save(Path(name), "old", first), 0);
      ASSERT_EQ(Save(Path(name), "new content", first), 0);
      EXPECT_EQ(Read(Path(name)), "new content");
      EXPECT_EQ(Entries(dir_), std::vector<std::string>{name}) << "no temporary left";
      fs::remove(Path(name));
    }
  }
  // 252 + 4 = 256 bytes, one more than the longest name above.
  EXPECT_EQ(Save(Path(std::string(252, 'n') + ".tcd"), "x"), ENAMETOOLONG);
  EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(FileReplaceTest, TemporariesAnEarlierSaveLeftAreRemovedByTheNextSaveOfThatFile) {
  using namespace std::chrono_literals;
  const std::string longName = std::string(251, 'n') + ".tcd";
  // One dot, 247 bytes of the name, another dot and a six-character suffix come to 255 bytes.
  const std::string longStem = "." + std::string(247, 'n') + ".";  // cut to fit the limit
  Write(Path("curve.tcd"), "old");
  const std::vector<std::string> stale = {".curve.tcd.Ab12Cd", ".curve.tcd.zzzzzz",
                                          longStem + "Q1w2E3"};
  // What must stay: a writer's fresh temporary, one a writer holds locked, a
  // temporary of another file, names of another pattern, a folder.
  const std::vector<std::string> kept = {".curve.tcd.Fresh1",  ".curve.tcd.Lock3d",
                                         ".other.tcd.Ab12Cd",  ".curve.tcd.bak",
                                         ".curve.tcd.Ab12Cd7", "curve.tcd.Ab12Cd"};
  for (const std::string& name : stale) Write(Path(name), "half");
  for (const std::string& name : kept) Write(Path(name), "keep");
  fs::create_directory(Path(".curve.tcd.Dir123"));
  // Everything else is aged, the folder included, so each kept entry has just one thing protecting
  // it: its lock, its name or its type. Only the fresh file relies on its time.
  for (const auto& e : fs::directory_iterator(dir_)) {
    if (e.path().filename() != ".curve.tcd.Fresh1") Age(e.path().string(), 120s);
  }
  // A flock lock belongs to the open file description, so a separate open conflicts with it even
  // within this process. The descriptor must stay open until both passes are done.
  const int locked = open(Path(".curve.tcd.Lock3d").c_str(), O_RDONLY);
  ASSERT_EQ(flock(locked, LOCK_EX), 0);

  for (Temporary first : kBothKinds) {
    SCOPED_TRACE(NameOf(first));
    ASSERT_EQ(Save(Path("curve.tcd"), "new", first), 0);
    ASSERT_EQ(Save(Path(longName), "new", first), 0);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(Path(name))) << name.size();
    for (const std::string& name : kept) EXPECT_EQ(Read(Path(name)), "keep") << name;
    EXPECT_TRUE(fs::is_directory(Path(".curve.tcd.Dir123")));
    // Puts the stale files back for the next pass. After the last pass they remain, which gives
    // the ownership check below a file to work on.
    for (const std::string& name : stale) Write(Path(name), "half"), Age(Path(name), 120s);
  }
  close(locked);
  EXPECT_EQ(Read(Path("curve.tcd")), "new");

  // Another user's file of the pattern is not ours to remove.
  if (geteuid() == 0) {
    Age(Path(stale[0]), 120s);
    // Name and age still qualify this file for removal, and root could delete it, so its survival
    // shows that the owner is compared.
    ASSERT_EQ(chown(Path(stale[0]).c_str(), 65534, 65534), 0);
    ASSERT_EQ(Save(Path("curve.tcd"), "again"), 0);
    EXPECT_TRUE(fs::exists(Path(stale[0])));
  }
}

TEST_F(FileReplaceTest, ASaveKeepsTheOldFilesOwnerAndModeAndALinkButNotAHardLinksContent) {
  for (Temporary first : kBothKinds) {
    SCOPED_TRACE(NameOf(first));
    const std::string file = Path("kept.pfd");
    Write(file, "old");
    // This is mode 0640, which differs from the 0644 a new file would get under a umask of 022.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const bool root = geteuid() == 0;
    if (root) {
      ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(Save(file, "new", first), 0);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
      EXPECT_EQ(st.st_uid, 65534u);
      EXPECT_EQ(st.st_gid, 65534u);
    }

    // A save through a symbolic link replaces the file it points to.
    const std::string link = Path("link.pfd");
    fs::create_symlink(file, link);
    ASSERT_EQ(Save(link, "through the link", first), 0);
    // is_symlink looks at the link itself; a rename onto the link's own name would have left a
    // regular file here.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(file), "through the link");

    // The name gets a new file: another hard link keeps the old content.
    const std::string hard = Path("hard.pfd");
    // Both names now share one inode. Writing in place would change the content under both, while
    // replacing the name changes only one.
    fs::create_hard_link(file, hard);
    ASSERT_EQ(Save(hard, "newest", first), 0);
    EXPECT_EQ(Read(hard), "newest");
    EXPECT_EQ(Read(file), "through the link");

    // A new file: 0666 less the umask.
    const mode_t old = umask(027);
    ASSERT_EQ(Save(Path("private.pfd"), "x", first), 0);
    umask(old);
    ASSERT_EQ(stat(Path("private.pfd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    for (const char* name : {"kept.pfd", "link.pfd", "hard.pfd", "private.pfd"})
      fs::remove(Path(name));
    EXPECT_TRUE(Entries(dir_).empty()) << "no temporary left";
  }
}

TEST_F(FileReplaceTest, ARefusalNamesTheReasonAndLeavesEverythingAsItWas) {
  Write(Path("file"), "a file");
  Write(Path("readonly.wbd"), "kept");
  // Mode 0440 has no write bit for anyone, but the folder stays writable and a rename over the
  // file would succeed. The refusal therefore has to come from the file's own mode.
  fs::permissions(Path("readonly.wbd"), fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(Path("folder.wbd"));
  // Opening a FIFO only for writing normally waits for a reader, and none exists here, so the save
  // must refuse it without blocking.
  ASSERT_EQ(mkfifo(Path("fifo.wbd").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    int error;
    const char* reason;
  };
  const Case cases[] = {
      {"a missing folder", Path("missing/x.wbd"), ENOENT, "the folder does not exist"},
      {"a file where a folder should be", Path("file/x.wbd"), ENOTDIR,
       "a part of the path is not a folder"},
      {"a name past the limit", Path(std::string(256, 'n')), ENAMETOOLONG, "the name is too long"},
      {"a read-only file", Path("readonly.wbd"), EACCES, "permission denied"},
      {"a folder of that name", Path("folder.wbd"), EISDIR, "a folder has that name"},
      {"a FIFO of that name", Path("fifo.wbd"), EINVAL, "it is not a regular file"},
  };
  // Taken after the setup, so the later comparison catches both a leftover temporary and a
  // vanished entry.
  const std::vector<std::string> before = Entries(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int error = Save(c.path, "new");
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(WriteFailureReason(error), c.reason);
  }
  EXPECT_EQ(Entries(dir_), before);
  EXPECT_EQ(Read(Path("readonly.wbd")), "kept");
  EXPECT_EQ(WriteFailureReason(ENOSPC), "no space is left on the device");
  EXPECT_EQ(WriteFailureReason(EROFS), "the file system is read-only");
}

// Runs `body` in a child process and gives what it returns, or "skip: why".
std::string InChild(const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "skip: no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string out = body();
    if (write(pipeEnds[1], out.data(), out.size())) {
    }
    // _exit skips exit handlers and the flushing of stdio buffers copied from the parent, and the
    // child never returns into the test, where TearDown would delete the shared folder.
    _exit(0);
  }
  // The parent must close its own copy of the write end, or the read loop would never see end of
  // file.
  close(pipeEnds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  // Reaps the child. One that dies before writing yields an empty string, which is no skip and so
  // fails the callers' comparisons.
  waitpid(child, &status, 0);
  return out;
}

// A folder the user may not write to, a full file system and a read-only
// one, made in a child: the first as another user where the test runs as
// root, the others in a mount namespace of the child's own.
TEST_F(FileReplaceTest, AFullOrReadOnlyFileSystemAndAClosedFolderAreNamed) {
  fs::create_directory(dir_ / "closed");
  fs::permissions(dir_ / "closed", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  const std::string closed = InChild([&] {
    // The group is changed first, because after setuid the process no longer has the privilege to
    // do it. Neither can be undone, hence the child.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string("skip");
    return std::to_string(Save(Path("closed/x.tcd"), "new"));
  });
  if (closed != "skip") {
    EXPECT_EQ(closed, std::to_string(EACCES)) << "a folder without write permission";
  }

  const std::string mounts = InChild([&]() -> std::string {
    if (geteuid() != 0) {
      // The ids are read before unshare, since in a new user namespace they show as the overflow
      // id until they are mapped.
      const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "skip: no user namespace";
      // An unprivileged process may write gid_map only after setgroups is denied. Each stream
      // closes at the end of its statement, which keeps the writes in order.
      std::ofstream("/proc/self/setgroups") << "deny";
      // Maps id 0 inside the namespace to the user outside, for one id: user 1000 writes "0 1000
      // 1".
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    } else if (unshare(CLONE_NEWNS) != 0) {
      return "skip: no mount namespace";
    }
    // Nothing mounted here reaches the rest of the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "skip: private";
    const std::string full = Path("full"), ro = Path("ro");
    fs::create_directory(full);
    fs::create_directory(ro);
    // The mounts vanish with the child's namespace, leaving the parent two empty folders to
    // delete.
    if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0 ||
        mount("tmpfs", ro.c_str(), "tmpfs", 0, "size=64k") != 0)
      return "skip: no tmpfs";
    Write(full + "/a.tcd", "old");
    Write(ro + "/a.tcd", "old");
    // The remount comes after the old file is written, as nothing could be created there
    // afterwards.
    if (mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return "skip: no remount";
    std::string out;
    for (Temporary first : kBothKinds) {
      // 256 KiB is four times the file system's 64 KiB, so the save must run out of space.
      const std::string big(256 * 1024, 'x');
      out += std::to_string(Save(full + "/a.tcd", big, first)) + " ";
      out += Read(full + "/a.tcd") + " ";
      out += std::to_string(std::distance(fs::directory_iterator(full), {})) + " ";
      out += std::to_string(Save(ro + "/a.tcd", "new", first)) + " ";
      out += std::to_string(Save(ro + "/b.tcd", "new", first)) + " ";
    }
    return out;
  });
  if (mounts.starts_with("skip")) GTEST_SKIP() << mounts;
  // On Linux one pass gives "28 old 1 30 30 ". The 1 shows that the failed save left only the old
  // file.
  const std::string once = std::to_string(ENOSPC) + " old 1 " + std::to_string(EROFS) + " " +
                           std::to_string(EROFS) + " ";
  EXPECT_EQ(mounts, once + once)
      << "(error, old content, files) on the full one, then the read-only one";
}

}  // namespace
}  // namespace csu::ui
