// The journeys that save a file, on the real file system with what only a
// real folder has: a symbolic link where the file is saved, a name of 255
// bytes, a read-only file and a read-only folder. A save either writes the
// whole file where the user meant, or says "Error saving file." and leaves
// the folder as it was; no temporary stays behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Journey.h"
#include "SweepRun.h"

namespace csu::sweep {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr const char* kSaveError = "Error saving file.";

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The messages but the file dialog's own questions (whether to create or
// replace the file), which depend on what the folder holds.
std::vector<std::string> Messages(const Outcome& o) {
  std::vector<std::string> texts;
  for (const Shown& m : o.shown)
    if (!m.fileDialog) texts.push_back(m.text);
  return texts;
}

std::set<std::string> Names(const Outcome& o) {
  std::set<std::string> names;
  for (const auto& [name, content] : o.files) names.insert(name);
  return names;
}

// A folder nobody may add to: without write permission, and for the
// administrator (whom permissions do not stop) immutable. False when the
// file system cannot make it so.
bool MakeReadOnly(const std::string& folder, bool readOnly) {
  if (geteuid() != 0) {
    fs::permissions(folder, fs::perms::owner_write,
                    readOnly ? fs::perm_options::remove : fs::perm_options::add);
    return true;
  }
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  int flags = 0;
  bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = readOnly ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) close(fd);
  return done;
}

struct Saving {
  const char* journey;
  const char* typed;  // the name the journey types into "Save As"
  const char* saved;  // the file that makes
};
constexpr Saving kSavings[] = {{"alpha_personal", "mine", "mine.pfd"},
                               {"beta_developing", "dev", "dev.cps"},
                               {"delta_personal", "mine", "mine.pfd"}};

const Journey& Named(const std::string& name) {
  for (const Journey& j : Journeys())
    if (j.name == name) return j;
  ADD_FAILURE() << "no journey " << name;
  return Journeys().front();
}

class DiskFolder : public ::testing::TestWithParam<Saving> {
 protected:
  const Journey& J() const { return Named(GetParam().journey); }
  std::string Saved() const { return GetParam().saved; }
  const Outcome& InMemory() {
    if (!memory_) memory_ = RunJourney(J(), {});
    return *memory_;
  }
  std::set<std::string> Seeds() const {
    std::set<std::string> names;
    for (const SeedFile& f : J().files) names.insert(f.name);
    return names;
  }
  void ExpectClean(const Outcome& r) {
    EXPECT_TRUE(r.driverFailures.empty()) << Describe(r);
    EXPECT_EQ(r.result, 0u) << Describe(r);
    EXPECT_TRUE(r.endedBySelf) << Describe(r);
    for (const SeedFile& f : J().files) {
      ASSERT_TRUE(r.files.count(f.name)) << f.name << " is gone\n" << Describe(r);
      EXPECT_EQ(r.files.at(f.name), f.content) << f.name;
    }
  }

 private:
  std::optional<Outcome> memory_;
};

TEST_P(DiskFolder, ASaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  const Outcome r =
      RunJourney(J(), {}, {.onDisk = true, .prepare = [&](const std::string& folder) {
                             fs::create_directory(fs::path(folder) / "elsewhere");
                             std::ofstream(fs::path(folder) / "elsewhere" / Saved()) << "old";
                             fs::create_symlink("elsewhere/" + Saved(), fs::path(folder) / Saved());
                           }});
  ExpectClean(r);
  EXPECT_EQ(Messages(r), Messages(InMemory())) << Describe(r);
  ASSERT_TRUE(r.files.count(Saved()) && r.files.count("elsewhere/" + Saved())) << Describe(r);
  EXPECT_EQ(r.files.at(Saved()), BytesOf("-> elsewhere/" + Saved()));
  EXPECT_EQ(r.files.at("elsewhere/" + Saved()), InMemory().files.at(Saved()));
  std::set<std::string> names = Names(InMemory());
  names.insert({"elsewhere", "elsewhere/" + Saved()});
  EXPECT_EQ(Names(r), names) << "nothing left beside them";
}

TEST_P(DiskFolder, ANameOf255BytesIsSaved) {
  Journey longer = J();
  const std::string name(251, 'n');
  for (Step& step : longer.steps) {
    if (step.window == "Save As" && step.text == std::string(GetParam().typed) + "\n")
      step.text = name + "\n";
  }
  const std::string saved = name + Saved().substr(Saved().rfind('.'));
  ASSERT_EQ(saved.size(), 255u);
  const Outcome r = RunJourney(longer, {}, {.onDisk = true});
  ExpectClean(r);
  EXPECT_EQ(Messages(r), Messages(InMemory())) << Describe(r);
  ASSERT_TRUE(r.files.count(saved)) << Describe(r);
  EXPECT_EQ(r.files.at(saved), InMemory().files.at(Saved()));
  std::set<std::string> names = Names(InMemory());
  names.erase(Saved());
  names.insert(saved);
  EXPECT_EQ(Names(r), names) << "nothing left beside them";
}

TEST_P(DiskFolder, AReadOnlyFileIsLeftAsItWasAndTheSaveSaysSo) {
  const Outcome r =
      RunJourney(J(), {}, {.onDisk = true, .prepare = [&](const std::string& folder) {
                             const fs::path file = fs::path(folder) / Saved();
                             std::ofstream(file) << "old";
                             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read |
                                                       fs::perms::others_read);
                           }});
  ExpectClean(r);
  const std::vector<std::string> texts = Messages(r);
  EXPECT_NE(std::find(texts.begin(), texts.end(), kSaveError), texts.end()) << Describe(r);
  EXPECT_EQ(r.files.at(Saved()), BytesOf("old"));
  std::set<std::string> names = Seeds();
  names.insert(Saved());
  EXPECT_EQ(Names(r), names) << "nothing left beside them";
}

// The file dialog refuses the folder before it asks anything, so the journey
// stops there: no question, no file, the seeds as they were.
TEST_P(DiskFolder, AReadOnlyFolderIsRefusedBeforeAnyQuestionAndGetsNoFile) {
  bool readOnly = false;
  const Outcome r = RunJourney(
      J(), {},
      {.onDisk = true,
       .prepare = [&](const std::string& folder) { readOnly = MakeReadOnly(folder, true); },
       .restore = [&](const std::string& folder) { MakeReadOnly(folder, false); }});
  if (!readOnly) GTEST_SKIP() << "this file system cannot make a folder read-only";
  const auto refused = std::find_if(r.shown.begin(), r.shown.end(), [](const Shown& m) {
    return m.fileDialog && m.text.ends_with("You do not have permission to save in this folder.");
  });
  ASSERT_NE(refused, r.shown.end()) << Describe(r);
  EXPECT_TRUE(std::none_of(r.shown.begin(), refused, [](const Shown& m) { return m.question; }))
      << Describe(r);
  for (const SeedFile& f : J().files) {
    ASSERT_TRUE(r.files.count(f.name)) << f.name << " is gone\n" << Describe(r);
    EXPECT_EQ(r.files.at(f.name), f.content) << f.name;
  }
  EXPECT_EQ(Names(r), Seeds()) << "nothing written";
}

std::string SavingName(const ::testing::TestParamInfo<Saving>& info) {
  return info.param.journey;
}

INSTANTIATE_TEST_SUITE_P(Journeys, DiskFolder, ::testing::ValuesIn(kSavings), SavingName);

}  // namespace
}  // namespace csu::sweep
