// The demo host as a user runs it from a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

// Reads in one go through stream iterators, the empty braces being the end-of-stream iterator. A
// file that cannot be opened gives an empty string, which the JSON parser then rejects by
// throwing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The exit code, or -1 when the demo did not exit normally or could not be started, and its
// standard output and standard error as one text.
struct DemoRun {
  int status;
  std::string output;
};

// Runs the demo with no display at all.
DemoRun Demo(const std::string& args) {
  // Both display variables are unset, so a display on the machine running the tests cannot change
  // the result.
  const std::string command =
      "env -u DISPLAY -u CAMSETUI_DISPLAY " CAMSETUI_DEMO_PATH " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 256> chunk;
  while (pipe && fgets(chunk.data(), chunk.size(), pipe)) output += chunk.data();
  // The wait status from pclose still has to be unpacked. The -1 used without a pipe does not
  // count as a normal exit either, so it comes out as -1.
  const int status = pipe ? pclose(pipe) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Without a display ShowCamSetUI shows nothing: the demo says so and fails,
// as a script that runs it must see.
TEST(DemoTest, WithoutADisplayItReportsThreeFailsAndStillSavesTheState) {
  const std::string state = ::testing::TempDir() + "/demo-state.json";
  std::remove(state.c_str());
  const DemoRun run = Demo("--camera beta --state " + state);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("ShowCamSetUI returned 3"), std::string::npos) << run.output;
  std::ifstream in(state);
  ASSERT_TRUE(in) << "the state file is written";
  const nlohmann::json saved = nlohmann::json::parse(in);
  EXPECT_EQ(saved["modelName"], "Tervo Beta");

  // The next run starts from the saved state, not from the profile.
  nlohmann::json changed = saved;
  changed["ownerName"] = "From The State File";
  std::ofstream(state) << changed.dump();
  EXPECT_EQ(Demo("--camera alpha --state " + state).status, 1);
  std::ifstream again(state);
  EXPECT_EQ(nlohmann::json::parse(again)["ownerName"], "From The State File");
  std::remove(state.c_str());
}

TEST(DemoTest, AStateThatCannotBeSavedIsReported) {
  // A caption of 31 bytes that ends inside its 16th character.
  std::string caption;
  for (int i = 0; i < 16; ++i) caption += "\xC3\xA9";
  nlohmann::json profile =
      nlohmann::json::parse(ReadFile(CAMSETUI_SOURCE_DIR "/sim/profiles/alpha.json"));
  profile["whiteBalance"][0]["caption"] = caption;
  const std::string state = ::testing::TempDir() + "/demo-caption.json";
  std::ofstream(state) << profile.dump();
  const DemoRun run = Demo("--state " + state);
  EXPECT_EQ(run.output.find("cannot save"), std::string::npos) << run.output;
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(state));
  EXPECT_EQ(saved["whiteBalance"][0]["caption"], caption.substr(0, 30));
  std::remove(state.c_str());

  // A state file that is a FIFO is neither read nor written.
  const std::string fifo = ::testing::TempDir() + "/demo-state.fifo";
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const DemoRun refused = Demo("--state " + fifo);
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("cannot save the camera's state"), std::string::npos)
      << refused.output;
  std::remove(fifo.c_str());
}

TEST(DemoTest, BadArgumentsAndProfilesAreRefused) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {{"--bogus", "camsetui-demo: unknown option --bogus\nusage:"},
               {"--camera", "camsetui-demo: --camera needs a value\nusage:"}};
  for (const auto& c : cases) {
    const DemoRun run = Demo(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.output.rfind(c.says, 0), 0u) << run.output;
  }
  const DemoRun missing = Demo("--camera /nonexistent/camera.json");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("cannot open"), std::string::npos) << missing.output;
}

TEST(DemoTest, SnapshotsCreateTheirFolderAndSayWhyAWriteFails) {
  const std::filesystem::path root = ::testing::TempDir() + "/demo-snapshots";
  std::filesystem::remove_all(root);
  // Neither level of the path exists yet. This run also creates the root folder, which the file
  // written below needs.
  const DemoRun made = Demo("--snapshot " + (root / "new" / "folder").string());
  EXPECT_EQ(made.status, 0) << made.output;
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "new" / "folder" / "main-dialog.png"));

  // A folder that cannot be made: a file stands where it should go.
  std::ofstream(root / "file") << "not a folder";
  const DemoRun refused = Demo("--snapshot " + (root / "file" / "sub").string());
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.output.find("Not a directory"), std::string::npos) << refused.output;
  std::filesystem::remove_all(root);
}

}  // namespace
