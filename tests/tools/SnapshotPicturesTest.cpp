// The committed pictures in docs/screenshots are what the dialogs look like:
// the snapshot walk of today's build must paint every one of them again,
// pixel for pixel. The walk writes into a folder of its own; the committed
// pictures are only read, so a missing one fails instead of being made.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Png.h"

namespace {

namespace fs = std::filesystem;
using csu::ui::Bitmap;

// The walks the README regenerates the pictures with, in the order a picture
// written by several of them is taken from: the first that writes it.
struct Walk {
  const char* camera;
  int scale;
};
constexpr Walk kWalks[] = {{"alpha", 1}, {"alpha", 2}, {"beta", 1},
                           {"beta", 2},  {"delta", 1}, {"delta", 2}};

bool RunWalk(const Walk& walk, const fs::path& into) {
  const std::string command =
      std::string("env CAMSETUI_DISPLAY=headless " CAMSETUI_SNAPSHOT_PATH " '") + into.string() +
      "' --camera " + walk.camera + " --scale " + std::to_string(walk.scale) + " >/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Where the two pictures first differ and in how many pixels, or nothing when equal.
std::optional<std::string> Difference(const Bitmap& committed, const Bitmap& painted) {
  if (committed.Width() != painted.Width() || committed.Height() != painted.Height()) {
    return "size " + std::to_string(painted.Width()) + "x" + std::to_string(painted.Height()) +
           " instead of " + std::to_string(committed.Width()) + "x" +
           std::to_string(committed.Height());
  }
  long differing = 0;
  std::string first;
  for (int y = 0; y < committed.Height(); ++y) {
    for (int x = 0; x < committed.Width(); ++x) {
      if (committed.At(x, y) == painted.At(x, y)) continue;
      if (differing++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  if (differing == 0) return std::nullopt;
  return std::to_string(differing) + " pixels differ, the first at " + first;
}

TEST(SnapshotPictures, EveryCommittedPictureIsPaintedAgainPixelForPixel) {
  const fs::path committed = fs::path(CAMSETUI_SOURCE_DIR) / "docs" / "screenshots";
  const fs::path work =
      fs::path(::testing::TempDir()) / ("snapshot-pictures-" + std::to_string(getpid()));
  fs::remove_all(work);

  // Picture name -> the file the first walk that writes it wrote.
  std::map<std::string, fs::path> painted;
  for (const Walk& walk : kWalks) {
    const fs::path dir = work / (std::string(walk.camera) + "-" + std::to_string(walk.scale));
    ASSERT_TRUE(RunWalk(walk, dir)) << "the walk of " << walk.camera << " at scale " << walk.scale;
    for (const auto& entry : fs::directory_iterator(dir))
      painted.emplace(entry.path().filename().string(), entry.path());
  }

  int compared = 0;
  for (const auto& entry : fs::directory_iterator(committed)) {
    if (entry.path().extension() != ".png") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const auto found = painted.find(name);
    if (found == painted.end()) {
      ADD_FAILURE() << "no walk paints this picture";
      continue;
    }
    const std::optional<Bitmap> want = csu::ui::ReadPngFile(entry.path().string());
    const std::optional<Bitmap> got = csu::ui::ReadPngFile(found->second.string());
    ASSERT_TRUE(want.has_value()) << "the committed picture reads";
    ASSERT_TRUE(got.has_value()) << "the painted picture reads";
    if (const auto difference = Difference(*want, *got)) ADD_FAILURE() << *difference;
    ++compared;
  }
  EXPECT_GT(compared, 0) << "docs/screenshots holds pictures";
  fs::remove_all(work);
}

}  // namespace
