// camsetui-files as a user runs it: files written by the families' own
// encoders, the tool's output read back with their decoders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "camera/ByteOrder.h"
#include "parameters/model/ParameterModelResources.h"
#include "parameters/model/ParameterSetFile.h"
#include "parameters/model/ToneCurveFile.h"
#include "parameters/model/ToneCurvePlot.h"
#include "personal/DataBuilder.h"
#include "personal/model/PersonalFunctionFile.h"
#include "tools/camsetui-files/FilesTool.h"
#include "ui/graphics/Png.h"
#include "ui/system/FileSystem.h"
#include "whitebalance/model/WhiteBalanceFile.h"

namespace csu {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using nlohmann::json;

// status is the exit code, or -1 when the process did not exit by itself or could not be started.
// OnTerminal leaves err empty, because a terminal mixes both streams into out; IntoClosedPipe
// leaves out empty, because nobody is there to read it.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// A file that cannot be opened gives an empty string, not a failure, so a caller that expects text
// must check for it.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for a child for up to ten seconds; a child that hangs is killed and
// gives -1.
int WaitFor(pid_t pid) {
  // 1000 rounds of 10 ms make up the ten seconds. The sleep sits after the check, so a child that
  // has already ended is reported without delay.
  for (int i = 0; i < 1000; ++i) {
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, so only a return equal to pid
    // means that status has been filled in. A child that a signal ended also gives -1, like one
    // that hangs.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  // SIGKILL cannot be ignored, so this wait without WNOHANG ends soon. It collects the killed
  // child, which would otherwise stay behind as a zombie for the rest of the test program.
  waitpid(pid, nullptr, 0);
  return -1;
}

// Gives each test a folder of its own, puts input files there and starts the tool inside it by one
// of three ways: Tool through popen, OnTerminal on a pseudo-terminal and IntoClosedPipe with no
// reader. Write and WriteText take a bare name and return the full path, while Read takes a full
// path, so names must go through Path first.
class FilesTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the running test's name, for example files-QuietLeavesOnlyTheExitStatus,
    // so tests of this fixture do not see each other's files. Two tests with the same name would
    // share one.
    dir_ =
        fs::path(::testing::TempDir()) /
        ("files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed before TearDown leaves its folder behind. It is emptied first, so that
    // old outputs cannot satisfy the existence checks; remove_all accepts a folder that is not
    // there.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string Write(const std::string& name, const Bytes& bytes) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // tool that a test starts next therefore finds the complete bytes; a named stream would still
    // hold them in its buffer at the return.
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  std::string WriteText(const std::string& name, const std::string& text) const {
    // The text goes out as its full length in binary mode, so NUL bytes and newlines inside it
    // arrive unchanged.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  Bytes Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // `runner` goes in front of the tool (a command that runs it as another user).
  std::string Command(const std::string& args, const std::string& runner = "") const {
    // The && keeps the tool from running in another folder when cd fails. The folder is quoted but
    // args are not: the shell splits them and carries out their redirections and pipes, so a test
    // must quote unusual names itself. An empty runner leaves only an extra space.
    return "cd '" + dir_.string() + "' && " + runner + " " CAMSETUI_FILES_PATH " " + args;
  }

  // Runs the tool in the test's folder through the shell, so that names stay
  // short and arguments may redirect and pipe.
  ToolRun Tool(const std::string& args, const std::string& runner = "") const {
    // The shell opens this file before it starts the runner, so a tool that runs as another user
    // needs no right to create it. When args hold a pipeline, the redirection added at the end
    // belongs to its last command only, and err then holds nothing from the earlier ones.
    const std::string err = Path("stderr.txt");
    const std::string command = Command(args, runner) + " 2>'" + err + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> chunk;
    size_t n = 0;
    // fread with a count keeps NUL bytes, which fgets would lose track of. That matters because
    // the tool can send images and settings files to standard output.
    while (pipe && (n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
      out.append(chunk.data(), n);
    // pclose waits for the shell and returns its wait status, which is that of the last command in
    // a pipeline. The -1 for a failed popen does not count as a normal exit, so the result's
    // status is -1 as well.
    const int status = pipe ? pclose(pipe) : -1;
    // The error file is read only here, after pclose, when the tool has ended and its messages are
    // complete.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ReadText(err)};
  }

  // Runs the tool with standard input, output and error on a terminal (the
  // arguments may redirect some of them); `out` is what the terminal shows.
  ToolRun OnTerminal(const std::string& args) const {
    int master = -1;
    const std::string command = Command(args);
    // forkpty makes the new terminal the child's standard input, output and error and its
    // controlling terminal; the parent reads and writes the other side through master.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit leaves at once, so the forked copy of the test
      // program neither goes on with the test nor runs its exit handlers.
      _exit(127);
    }
    std::string shown;
    char chunk[4096];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      // Ten seconds without output count as a tool that waits for input. The loop then stops and
      // WaitFor gives the child its own ten seconds before it kills it, so a hanging tool fails
      // the test and does not block it.
      if (poll(&p, 1, 10000) <= 0) break;  // a tool that waits on the terminal
      const ssize_t n = read(master, chunk, sizeof chunk);
      // When the last process on the terminal has gone, Linux reports an error on the master side
      // and not an end of file, so a negative count is the normal end here. The terminal also
      // turns each newline into \r\n, which is why tests look for pieces that lie within one line.
      if (n <= 0) break;
      shown.append(chunk, static_cast<size_t>(n));
    }
    // The child is waited for before master is closed. Closing it first would hang up the
    // terminal, and the signal from that could end the tool before it exits with its own status.
    const int status = WaitFor(pid);
    close(master);
    return {status, shown, {}};
  }

  // Runs the tool with standard output into a pipe whose reader has gone.
  ToolRun IntoClosedPipe(const std::string& args) const {
    int fds[2];
    if (pipe(fds) != 0) return {-1, {}, {}};
    const std::string err = Path("stderr.txt");
    const std::string command = Command(args) + " 2>'" + err + "'";
    const pid_t pid = fork();
    if (pid == 0) {
      // The child inherits the read end too and must drop it. As long as a read end is open
      // somewhere, even in the writer itself, a write into the pipe succeeds or blocks and does
      // not fail.
      close(fds[0]);
      // Standard output becomes the write end, after which the original descriptor is surplus.
      // Standard error goes to a file through the shell command, so messages can still be seen.
      dup2(fds[1], STDOUT_FILENO);
      close(fds[1]);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // This is the last read end, so from here on the tool's writes fail for lack of a reader. The
    // parent's write end is closed as well, since the parent sends nothing.
    close(fds[0]);
    close(fds[1]);
    const int status = WaitFor(pid);
    return {status, {}, ReadText(err)};
  }

  // The running test's folder. SetUp fills it in before the test body runs, and the helpers
  // resolve names and build commands from it. Command puts it in single quotes, so the path must
  // not contain one.
  fs::path dir_;
};

// Turns the fixed-size arrays that the encoders return into the byte vector that Write takes and
// Read returns, so that file contents can be compared with ==.
template <size_t N>
Bytes Vec(const std::array<uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

// The 24 numbers are three channels of four (x, y) points, so a number's index is channel * 8 +
// point * 2, plus 1 for y, with channel and point counted from 0. Index 9 is thus the y of green's
// first point, 30000, which the diff test changes.
CurvePoints SamplePoints() {
  return {16384, 16384, 32768, 32768, 49152, 49152, 57344, 57344,  // red, the diagonal
          3000,  30000, 12000, 42000, 30000, 40000, 50000, 45000,  // green
          1500,  45000, 2500,  12000, 25000, 55000, 45000, 15000};
}

// Each word has a value of its own, 1000 to 1022 and then 65535, so a word in the wrong place
// shows up. The last one is the largest unsigned 16-bit value; read as signed it would come out as
// -1.
WhiteBalanceData SampleWords() {
  WhiteBalanceData w{};
  for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<uint16_t>(1000 + i);
  w[23] = 65535;
  return w;
}

// Kind-1 values with one grey and one checked function plus contents that the tool has to carry
// along without showing a meaning for them. 0x10000 needs 17 bits, so a step that cut values down
// to 16 bits would turn it into 0 and fail the comparisons.
PersonalFunctionValues SampleValues() {
  PersonalFunctionValues v;
  v.setState(1, FunctionState::Grey);
  v.setState(4, FunctionState::Checked);
  v.registered(11) = 2;  // a slot no kind-1 function uses, holding an odd flag
  v.registered(0) = 1;   // slot 0, which no function has, carried as it came
  v.active(0) = 3;
  v.value(pfvalue::kMaxShutter) = 7;
  v.value(pfvalue::kDialChoice) = 0x10000;
  return v;
}

// Kind-4 data with a foreign entry and a spare word that no function shows.
Bytes SampleData() {
  using testing::DataBuilder;
  // The third number of an entry separates grey (0) from checked (1): the diff test raises it for
  // function 4 and gets "grey -> checked". The braces hold the entry's values, and 0x55 is the
  // spare word, which reaches the output only through the raw data.
  return DataBuilder()
      .Add({1, 1, 1, 1, {5}})
      .Add({4, 4, 0, 1, {3, 9}})
      .Add({12, 12, 1, 1, {9}})
      .Add({19, 19, 1, 1, {2, 4}, 0x55})
      .Build();
}

// Wraps entry data in a complete kind-4 file. The data starts with its 16-bit entry count, so
// DataFile({0, 0}) is a well-formed file with no entries.
Bytes DataFile(const Bytes& data) {
  DataFileEncoding e = EncodeDataFile(PersonalFunctionData::MakeData(data));
  return e.image;
}

// One well-formed file of each kind.
struct Sample {
  // The extension tells the tool which kind to read, so it must match the bytes. Both
  // personal-function samples end in .pfd and are told apart by their content alone.
  const char* name;
  Bytes bytes;
};
// The parameter set holds a positive, a negative and a zero value, so a lost sign is noticed.
// Tests that loop over this list cover a new kind as soon as it is added here.
std::vector<Sample> Samples() {
  return {
      {"set.cps", Vec(EncodeParameterSetFile({1, -1, 0}))},
      {"curve.tcd", Vec(EncodeToneCurveFile(SamplePoints()))},
      {"light.wbd", Vec(EncodeWhiteBalanceFile(SampleWords()))},
      {"kind1.pfd", Vec(EncodeValuesFile(SampleValues()))},
      {"kind4.pfd", DataFile(SampleData())},
  };
}

TEST_F(FilesTool, ShowLaysOutEveryKindAlike) {
  for (const Sample& s : Samples()) Write(s.name, s.bytes);
  Write("none1.pfd", Vec(EncodeValuesFile(PersonalFunctionValues())));
  Write("none4.pfd", DataFile({0, 0}));
  // The whole output of the fixed-size kinds: the name, then one indented
  // line per item with the labels in one column.
  const ToolRun fixed = Tool("show set.cps curve.tcd light.wbd");
  EXPECT_EQ(fixed.status, 0) << fixed.err;
  // The whole text is compared, so a changed column width, a missing blank line between files or
  // an extra line fails here.
  EXPECT_EQ(fixed.out,
            "set.cps: a developing-parameter file\n"
            "  contrast               1 High\n"
            "  sharpness             -1 Low\n"
            "  colour saturation      0 Normal\n"
            "\n"
            "curve.tcd: a tone-curve file\n"
            "  red               (16384, 16384) (32768, 32768) (49152, 49152) (57344, 57344)\n"
            "  green             ( 3000, 30000) (12000, 42000) (30000, 40000) (50000, 45000)\n"
            "  blue              ( 1500, 45000) ( 2500, 12000) (25000, 55000) (45000, 15000)\n"
            "\n"
            "light.wbd: a white-balance file\n"
            "  words 1-8          1000  1001  1002  1003  1004  1005  1006  1007\n"
            "  words 9-16         1008  1009  1010  1011  1012  1013  1014  1015\n"
            "  words 17-24        1016  1017  1018  1019  1020  1021  1022 65535\n");

  // The personal functions: the combination page's lines, indented alike.
  struct Case {
    // Only chosen lines are looked for, because a personal-function listing is long. The digit
    // after the function number is 1 for checked and 0 for grey. Most expected lines begin with a
    // newline, which pins them to the start of a line and fixes their indent. The shutter lines
    // show that numbers depend on the kind: the minimum 30" is value 0 in kind 1 and value 9 in
    // kind 4.
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"kind1.pfd",
       {"kind1.pfd: a model kind 1 personal-function file\n",
        "\n  P.Fn-01-0   Disables the shooting modesCannot use   Program AE,Shutter-Priority "
        "AE,Aperture-Priority AE,Depth-of-field AE and Bulb Exposure Mode\n",
        "\n  P.Fn-04-1   Sets the maximum and minimum shutter speeds to be used  Maximum:1/16000  "
        "Minimum:30\"\n"}},
      {"kind4.pfd",
       {"kind4.pfd: a model kind 4 personal-function file\n",
        "\n  P.Fn-01-1   Disables the shooting modesCannot use   Program AE,Shutter-Priority "
        "AE,Depth-of-field AE and Bulb Exposure Mode\n",
        "\n  P.Fn-04-0   Sets the maximum and minimum shutter speeds to be used  Maximum:1/4000  "
        "Minimum:30\"\n",
        "\n  P.Fn-19-1   Sets the continuous shooting speed  Continuous shooting:3\n"}},
      {"none1.pfd",
       {"none1.pfd: a model kind 1 personal-function file\n  no function registered\n"}},
      {"none4.pfd",
       {"none4.pfd: a model kind 4 personal-function file\n  no function registered\n"}},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(std::string("show ") + c.name);
    EXPECT_EQ(run.status, 0) << c.name << run.err;
    for (const std::string& line : c.lines)
      EXPECT_NE(run.out.find(line), std::string::npos) << c.name << ": " << line << "\n" << run.out;
  }
  // The foreign entry (function 12) is no function of kind 4 and does not show.
  EXPECT_EQ(Tool("show kind4.pfd").out.find("P.Fn-12"), std::string::npos);
}

TEST_F(FilesTool, ShowJsonIsAlwaysAListWithValuesAsNumbersAndTheirTexts) {
  for (const Sample& s : Samples()) Write(s.name, s.bytes);
  const ToolRun run = Tool("show --json set.cps curve.tcd light.wbd kind1.pfd kind4.pfd");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto j = json::parse(run.out);
  ASSERT_TRUE(j.is_array());
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(j[0]["file"], "set.cps");
  EXPECT_EQ(j[0]["sharpness"], -1);
  // The numbers stand under their own keys and the words for them under "texts", so a program can
  // read the values without parsing display text.
  EXPECT_EQ(j[0]["texts"],
            json({{"contrast", "High"}, {"sharpness", "Low"}, {"colorSaturation", "Normal"}}));
  EXPECT_EQ(j[1]["green"][1], json::array({12000, 42000}));
  EXPECT_EQ(j[2]["words"][23], 65535);

  // Both model kinds: each function with its values as numbers and the text
  // its controls show for them, as the combination page's line has it.
  const json& kind1 = j[3];
  EXPECT_EQ(kind1["modelKind"], 1);
  EXPECT_FALSE(kind1.contains("values"));
  // Kind 1 lists all 30 functions whatever their state, so function n is at index n - 1: index 3
  // is P.Fn-04 and index 26 is P.Fn-27.
  ASSERT_EQ(kind1["functions"].size(), 30u);
  const json& shutter = kind1["functions"][3];
  EXPECT_EQ(shutter["title"], "Sets the maximum and minimum shutter speeds to be used");
  EXPECT_EQ(shutter["state"], "checked");
  EXPECT_EQ(shutter["values"], json::array({7, 0}));
  EXPECT_EQ(shutter["text"], "Maximum:1/16000  Minimum:30\"");
  EXPECT_EQ(kind1["functions"][26]["values"], json::array({0x10000}));
  // The odd flag set in SampleValues comes out as the number 2 and is not reduced to on or off;
  // otherwise a conversion back could not restore the file. The function has no values, hence the
  // empty list and text.
  EXPECT_EQ(kind1["functions"][10]["registered"], 2);
  EXPECT_EQ(kind1["functions"][10]["values"], json::array());
  EXPECT_EQ(kind1["functions"][10]["text"], "");

  const json& kind4 = j[4];
  EXPECT_EQ(kind4["modelKind"], 4);
  // Kind 4 lists the functions found in the data and not a fixed table. Of the sample's four
  // entries three appear, since function 12 does not belong to this kind, so index 1 is function 4
  // and index 2 is function 19. Use "number" to identify a function here.
  ASSERT_EQ(kind4["functions"].size(), 3u);
  EXPECT_EQ(kind4["functions"][1]["number"], 4);
  EXPECT_EQ(kind4["functions"][1]["state"], "grey");
  EXPECT_EQ(kind4["functions"][1]["values"], json::array({3, 9}));
  EXPECT_EQ(kind4["functions"][2]["text"], "Continuous shooting:3");
  // A title may be empty, but one with text must not start with a blank.
  for (const json& file : {kind1, kind4})
    for (const json& f : file["functions"])
      EXPECT_TRUE(f["title"].get<std::string>().empty() || f["title"].get<std::string>()[0] != ' ');

  // One file is a list of one too; --json-lines gives one object per line.
  EXPECT_EQ(json::parse(Tool("show --json set.cps").out).size(), 1u);
  const ToolRun lines = Tool("show --json-lines set.cps curve.tcd");
  ASSERT_EQ(lines.status, 0) << lines.err;
  std::istringstream in(lines.out);
  std::vector<json> objects;
  // Each line is parsed by itself, so an object spread over several lines would make json::parse
  // throw and fail the test.
  for (std::string line; std::getline(in, line);) objects.push_back(json::parse(line));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1]["file"], "curve.tcd");
  EXPECT_EQ(objects[0], j[0]);
  // Nothing readable is still a list.
  const ToolRun none = Tool("show --json gone.tcd");
  // The status reports the failure while standard output still holds valid JSON, so a program that
  // reads it needs no special case for an empty result.
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "[]\n");
}

TEST_F(FilesTool, ConvertingShowJsonGivesBackTheSameBytesForEveryKind) {
  for (const Sample& s : Samples()) {
    Write(s.name, s.bytes);
    const ToolRun shown = Tool(std::string("show --json ") + s.name);
    ASSERT_EQ(shown.status, 0) << s.name << shown.err;
    // substr(1) drops the dot from the extension, so set.cps gives back.cps. The output must keep
    // the sample's extension, because convert refuses a name that does not fit the JSON's kind.
    const std::string out = std::string("back.") + fs::path(s.name).extension().string().substr(1);
    // The list show prints, its object alone as the tool wrote it before,
    // and the object through standard input and output.
    WriteText("shown.json", shown.out);
    WriteText("object.json", json::parse(shown.out)[0].dump(2));
    // In the last form the shell creates the output file from standard output, which also shows
    // that nothing but the file's bytes is written there.
    for (const std::string& args : {"convert shown.json -o " + out, "convert object.json -o " + out,
                                    "convert - -o - < shown.json > " + out}) {
      const ToolRun converted = Tool(args);
      ASSERT_EQ(converted.status, 0) << s.name << ": " << args << "\n" << converted.err;
      EXPECT_EQ(Read(Path(out)), s.bytes) << s.name << ": " << args;
      // The three forms, and both .pfd samples, use the same output name. Without the removal, a
      // run that wrote nothing could pass on the file of the run before.
      fs::remove(Path(out));
    }
  }
  // Kind-1 JSON as the tool wrote it before: the 24 values in one list.
  const PersonalFunctionValues values = SampleValues();
  json old = json::parse(Tool("show --json kind1.pfd").out)[0];
  json list = json::array();
  // The values are numbered from 1 to kValueCount, so the loop includes its upper end.
  for (unsigned k = 1; k <= PersonalFunctionValues::kValueCount; ++k)
    list.push_back(values.value(k));
  old["values"] = list;
  // The functions' own values have to go, since convert refuses JSON that gives values both here
  // and in the list of 24. The text is dropped too, to match the older form.
  for (json& f : old["functions"]) f.erase("values"), f.erase("text");
  WriteText("old.json", old.dump());
  ASSERT_EQ(Tool("convert old.json -o old.pfd").status, 0);
  EXPECT_EQ(Read(Path("old.pfd")), Vec(EncodeValuesFile(values)));
}

TEST_F(FilesTool, EditedJsonConvertsIntoAFileTheDialogsLoad) {
  Write("kind4.pfd", DataFile(SampleData()));
  auto j = json::parse(Tool("show --json kind4.pfd").out);
  j[0]["functions"][0]["state"] = "grey";
  // Index 2 is P.Fn-19, because the listing leaves out function 12. Its values change from {2, 4}
  // to {3, 1}.
  j[0]["functions"][2]["values"] = {3, 1};
  WriteText("edited.json", j.dump());
  ASSERT_EQ(Tool("convert edited.json -o edited.pfd").status, 0);
  DataFileResult r = DecodeDataFile(Read(Path("edited.pfd")));
  ASSERT_EQ(r.error, ErrorNumber::None);
  const PersonalFunctionData d = PersonalFunctionData::MakeData(r.data);
  EXPECT_EQ(d.state(1), FunctionState::Grey);
  EXPECT_EQ(d.value(19, 1), 3);
  EXPECT_EQ(d.value(19, 2), 1);
  EXPECT_EQ(d.state(4), FunctionState::Grey);  // untouched
  // The edits replace values in place, so the size stays the same. It would shrink if the entry
  // that the listing does not show were dropped on the way through JSON.
  EXPECT_EQ(d.size(), SampleData().size());    // the foreign entry stays

  // Kind 1: an edited state wins over the flags beside it; a function's
  // values go to their words.
  Write("kind1.pfd", Vec(EncodeValuesFile(SampleValues())));
  auto k1 = json::parse(Tool("show --json kind1.pfd").out)[0];
  // Only the state changes; the registered and active flags beside it still say 1, so the JSON now
  // contradicts itself and the state has to decide.
  k1["functions"][3]["state"] = "empty";
  // P.Fn-23's values belong to words 12 to 14 of the 24, so 16 is expected in word 12 and 48 in
  // word 14 below.
  k1["functions"][22]["values"] = {16, 32, 48};  // P.Fn-23's three timers
  WriteText("k1.json", k1.dump());
  ASSERT_EQ(Tool("convert k1.json -o k1.pfd").status, 0);
  const ValuesFileResult v = DecodeValuesFile(Read(Path("k1.pfd")));
  ASSERT_EQ(v.error, ErrorNumber::None);
  EXPECT_EQ(v.values.state(4), FunctionState::Empty);
  EXPECT_EQ(v.values.registered(11), 2u);
  EXPECT_EQ(v.values.value(12), 16u);
  EXPECT_EQ(v.values.value(14), 48u);
  // Emptying P.Fn-04 clears its state but keeps its stored shutter value. The two checks after
  // this one show that the flags of slot 0 also survive an edit elsewhere.
  EXPECT_EQ(v.values.value(pfvalue::kMaxShutter), 7u);
  EXPECT_EQ(v.values.registered(0), 1u);
  EXPECT_EQ(v.values.active(0), 3u);

  // The slots end at P.Fn-30: a kind-1 "function 31" would write slot 0's
  // active flag and P.Fn-01's value, so it is refused.
  EXPECT_EQ(k1["functions"].back()["number"], 30);
  k1["functions"].push_back({{"number", 31}, {"state", "empty"}});
  WriteText("k31.json", k1.dump());
  const ToolRun refused = Tool("convert k31.json -o k31.pfd");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("function 31"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(Path("k31.pfd")));

  // A hand-written tone curve.
  WriteText("curve.json",
            R"({"kind": "tcd", "red": [[1, 2], [3, 4], [5, 6], [7, 8]],
                "green": [[0, 0], [0, 0], [0, 0], [0, 0]],
                "blue": [[65535, 65535], [0, 0], [0, 0], [0, 0]]})");
  // The capital extension is deliberate: the output's kind is recognised whatever the case of its
  // letters.
  ASSERT_EQ(Tool("convert curve.json -o hand.TCD").status, 0);
  const ToneCurveFileResult t = DecodeToneCurveFile(Read(Path("hand.TCD")));
  ASSERT_EQ(t.error, ErrorNumber::None);
  // Index 7 is the y of red's fourth point (0 * 8 + 3 * 2 + 1), and index 17 the y of blue's first
  // (2 * 8 + 0 * 2 + 1). A mix-up of x with y or of one channel with another would give other
  // numbers.
  EXPECT_EQ(t.points[7], 8);
  EXPECT_EQ(t.points[17], 65535);
}

TEST_F(FilesTool, DiffListsEveryDifferenceAndExitsOneWhenThereAreAny) {
  // Each changed copy differs from its sample in known places only, so the expected lines are the
  // complete output. Here function 4 loses its active flag and value 5 goes from 0 to 2.
  PersonalFunctionValues values = SampleValues();
  values.setState(4, FunctionState::Grey);
  values.value(5) = 2;
  CurvePoints points = SamplePoints();
  points[9] = 30001;
  WhiteBalanceData words = SampleWords();
  words[0] = 1;
  Bytes data = DataFile(testing::DataBuilder()
                            .Add({1, 1, 1, 1, {6}})
                            .Add({4, 4, 1, 1, {3, 9}})
                            .Add({12, 12, 1, 1, {9}})
                            .Add({19, 19, 1, 1, {2, 4}, 0x55})
                            .Build());
  // Only the spare word differs, 0x56 against 0x55. No function, state or value shows it, yet the
  // files are not equal, so diff has to report it in general terms and exit with 1.
  Bytes spare = DataFile(testing::DataBuilder()
                             .Add({1, 1, 1, 1, {5}})
                             .Add({4, 4, 0, 1, {3, 9}})
                             .Add({12, 12, 1, 1, {9}})
                             .Add({19, 19, 1, 1, {2, 4}, 0x56})
                             .Build());
  struct Case {
    const char* a;
    Bytes changed;
    std::vector<std::string> lines;
  } cases[] = {
      {"set.cps",
       Vec(EncodeParameterSetFile({1, 0, 2})),
       {"sharpness: -1 -> 0", "colour saturation: 0 -> 2"}},
      {"curve.tcd", Vec(EncodeToneCurveFile(points)), {"green point 1 y: 30000 -> 30001"}},
      {"light.wbd", Vec(EncodeWhiteBalanceFile(words)), {"word 1: 1000 -> 1"}},
      {"kind1.pfd",
       Vec(EncodeValuesFile(values)),
       {"P.Fn-04: checked (registered 1, active 1) -> grey (registered 1, active 0)",
        "value 5: 0 -> 2"}},
      {"kind4.pfd", data, {"P.Fn-01 value 1: 5 -> 6", "P.Fn-04: grey -> checked"}},
      {"kind4.pfd", spare, {"data: same functions, states and values, but other bytes differ"}},
  };
  for (const Sample& s : Samples()) Write(s.name, s.bytes);
  for (const Case& c : cases) {
    // A file compared with itself must give 0; this also shows that the sample is readable before
    // its changed copy is tried.
    EXPECT_EQ(Tool(std::string("diff ") + c.a + " " + c.a).status, 0) << c.a;
    const std::string other = std::string("other") + fs::path(c.a).extension().string();
    Write(other, c.changed);
    const ToolRun run = Tool(std::string("diff ") + c.a + " " + other);
    EXPECT_EQ(run.status, 1) << c.a << run.err;
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    // An exact comparison: a difference reported twice, in another order or without cause fails as
    // well.
    EXPECT_EQ(run.out, expected) << c.a;
  }
  // Two kinds cannot be compared.
  const ToolRun mixed = Tool("diff kind1.pfd kind4.pfd");
  // Both names end in .pfd, so the mismatch can only be found from the contents. It gives 2, the
  // status for failures, and not the 1 that means the files differ.
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.err.find("kind4.pfd: is a model kind 4 personal-function file, but kind1.pfd is "
                           "a model kind 1 personal-function file"),
            std::string::npos)
      << mixed.err;
}

TEST_F(FilesTool, BadFilesAreRefusedNamingTheFileAndWhy) {
  // Takes the bytes by value, so the caller's stay intact, and overwrites the first four with a
  // big-endian version. A file whose version 1 was written in little-endian order has 0x01000000
  // there, which is the 16777216 expected below.
  auto withVersion = [](Bytes b, uint32_t version) {
    bytes::StoreU32BE(b, 0, version);
    return b;
  };
  const Bytes curve = Vec(EncodeToneCurveFile(SamplePoints()));
  const Bytes data = DataFile(SampleData());
  Bytes pastTheEnd = data;
  // One byte less leaves the header and count valid, so the reader notices the problem only when
  // it reaches the last entry.
  pastTheEnd.resize(pastTheEnd.size() - 1);
  Bytes shortEntry = DataFile(testing::DataBuilder().Add({1, 1, 1, 1, {5}}).Build());
  bytes::StoreU16BE(shortEntry, 10, 12);  // the entry's length, below its header's 14 bytes
  Bytes countTooHigh = data;
  // The count is at byte 8, right after the 8-byte header. It now promises 9 entries where the
  // data holds 4, so reading on past the fourth one runs out of bytes.
  bytes::StoreU16BE(countTooHigh, 8, 9);
  // The .pfd cases show how the first two 32-bit words choose the checks: 0, 1 means kind 1 with
  // its fixed 352 bytes, while 1, 1 means kind 4, which needs at least 10 bytes, the header and
  // the entry count. Other pairs, such as 2, 1, are refused by those words.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"short.tcd", Bytes(curve.begin(), curve.end() - 1),
       "is 99 bytes, shorter than the 100 bytes of a tone-curve file"},
      {"v2.tcd", withVersion(curve, 2), "has version 2; only version 1 is read"},
      {"le.tcd", withVersion(curve, 0x01000000), "has version 16777216"},
      {"short.wbd", Bytes(10), "is 10 bytes, shorter than the 100 bytes of a white-balance file"},
      {"v0.wbd", Bytes(100), "has version 0"},
      {"empty.cps", {}, "is 0 bytes, shorter than the 8 bytes of a developing-parameter file"},
      {"seven.cps", {0, 1, 0, 0, 0, 0, 0}, "is 7 bytes"},
      {"v2.cps", {0, 2, 0, 0, 0, 0, 0, 0}, "has version 2"},
      {"header.pfd", {0, 0, 0}, "is 3 bytes, shorter than the 8 bytes of a personal-function"},
      {"words.pfd", {0, 0, 0, 2, 0, 0, 0, 1}, "starts with the words 2, 1"},
      {"kind1.pfd", {0, 0, 0, 0, 0, 0, 0, 1, 0}, "is 9 bytes, shorter than the 352 bytes"},
      {"count.pfd", {0, 0, 0, 1, 0, 0, 0, 1, 0}, "is 9 bytes, shorter than the 10 bytes"},
      {"past.pfd", pastTheEnd, "has an entry that runs past the end of the file"},
      {"entry.pfd", shortEntry, "has an entry that runs past the end of the file or is shorter"},
      {"count2.pfd", countTooHigh, "has an entry that runs past the end"},
      {"notes.txt", Bytes(8), "has none of the extensions .cps, .pfd, .tcd and .wbd"},
  };
  for (const Case& c : cases) {
    Write(c.name, c.bytes);
    const ToolRun run = Tool(std::string("show ") + c.name);
    EXPECT_EQ(run.status, 2) << c.name;
    // The name and the reason are searched for as one string, so the reason must directly follow
    // the file it belongs to. Several reasons are only the beginning of the message.
    EXPECT_NE(run.err.find(std::string(c.name) + ": " + c.reason), std::string::npos)
        << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
  const ToolRun missing = Tool("show gone.tcd");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("gone.tcd: does not exist"), std::string::npos) << missing.err;
  // A FIFO is refused without being opened, so nothing waits for a writer.
  ASSERT_EQ(mkfifo(Path("fifo.tcd").c_str(), 0600), 0);
  const ToolRun fifo = Tool("show fifo.tcd");
  EXPECT_EQ(fifo.status, 2);
  EXPECT_NE(fifo.err.find("fifo.tcd: is not a regular file"), std::string::npos) << fifo.err;
  // A refused file does not stop the others from showing.
  Write("curve.tcd", curve);
  // v2.tcd still exists from the loop above. The bad file comes first, which shows that the tool
  // goes on after it, and its status 2 remains although the second file is fine.
  const ToolRun mixed = Tool("show v2.tcd curve.tcd");
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.out.find("curve.tcd: a tone-curve file"), std::string::npos);
}

TEST_F(FilesTool, AFileThatCannotBeReadSaysWhyAsTheSystemTold) {
  const Bytes curve = Vec(EncodeToneCurveFile(SamplePoints()));
  Write("locked.tcd", curve);
  Write("secret.tcd", curve);
  WriteText("secret.json",
            R"({"kind": "cps", "contrast": 1, "sharpness": 0, "colorSaturation": 0})");
  fs::permissions(Path("secret.tcd"), fs::perms::none);
  fs::permissions(Path("secret.json"), fs::perms::none);
  // The link points at itself, so following it can never end and the system gives up with its
  // error for too many links.
  fs::create_symlink("loop.tcd", Path("loop.tcd"));
  // An exclusive lock, as a save holds while it writes, keeps the shared
  // reader out.
  const int held = open(Path("locked.tcd").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  // The administrator may read any file: those without permissions are read
  // as nobody.
  std::string nobody;
  if (geteuid() == 0) {
    nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    // The other user must be able to enter the folder whatever the umask made of it; otherwise the
    // refusal would come from the folder and not from the file under test.
    fs::permissions(dir_, fs::perms::all);
  }
  struct Case {
    std::string args;
    // Only the two cases about permissions use the runner, and it is an empty string when the
    // tests do not run as root. The name of 300 letters is over the 255 bytes that common Linux
    // file systems allow.
    std::string runner;
    std::string message;
  } cases[] = {
      {"show locked.tcd", "", "locked.tcd: cannot be read: another program holds it locked"},
      {"show loop.tcd", "", "loop.tcd: cannot be read: its path loops through symbolic links"},
      {"show " + std::string(300, 'n') + ".tcd", "", "cannot be read: the name is too long"},
      {"show secret.tcd", nobody, "secret.tcd: cannot be read: permission denied"},
      {"convert secret.json -o out.cps", nobody, "secret.json: cannot be read: permission denied"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.args, c.runner);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
  close(held);
}

TEST_F(FilesTool, NamesThatAreNotUtf8ShowWithReplacementsAndEscapes) {
  const Bytes curve = Vec(EncodeToneCurveFile(SamplePoints()));
  Write("\xff\xfe.tcd", curve);
  Write("curve.tcd", curve);
  const ToolRun run = Tool("show --json $(printf '\\377\\376.tcd') curve.tcd");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto j = json::parse(run.out);  // throws on bytes that are not UTF-8
  ASSERT_EQ(j.size(), 2u);
  // U+FFFD takes the three bytes EF BF BD in UTF-8 and stands here twice, once for each bad byte
  // of the name.
  EXPECT_EQ(j[0]["file"], "\xEF\xBF\xBD\xEF\xBF\xBD.tcd");
  EXPECT_EQ(j[1]["file"], "curve.tcd");
  // On the terminal such bytes, and control characters, come escaped.
  EXPECT_EQ(Tool("show $(printf '\\377\\376.tcd')").out.rfind("\\xff\\xfe.tcd: a tone-curve", 0),
            0u);
  // The file does not exist; the name only has to come back in the message. Unescaped, the ESC
  // sequence in it would clear the user's terminal and byte 7 would ring its bell.
  const ToolRun control = Tool("show \"$(printf 'a\\033[2J\\007.tcd')\"");
  EXPECT_EQ(control.status, 2);
  EXPECT_NE(control.err.find("a\\x1b[2J\\x07.tcd: does not exist"), std::string::npos)
      << control.err;
}

TEST_F(FilesTool, ConvertRefusesBadJsonSayingWhereAndNeverWritesOverItsInput) {
  // A list of more values than any settings file holds.
  std::string many = "[";
  for (size_t i = 0; i < (size_t{1} << 21); ++i) many += "0,";
  many += "0]";
  struct Case {
    std::string json;
    // The extension fits the JSON's kind, so that a case fails for the reason it names. Only the
    // last case pairs white-balance words with a .tcd name, to get the refusal of the name itself.
    const char* output;
    // The places count from 1 and point at the offending character: in "[1, 2,]" the bracket after
    // the comma is column 7, and in the row of brackets the 33rd is the first beyond 32 levels.
    // 1e999 is too large for a double and must be refused like a fraction.
    std::string reason;
  } cases[] = {
      {"{", "x.cps", "in.json: line 1, column 2: expected a key in double quotes, found the end"},
      {"{\n  \"kind\": \"cps\",\n  \"contrast\" 1}", "x.cps",
       "in.json: line 3, column 14: expected ':' after the key, found '1'"},
      {"{\"kind\": \"cps\"} x", "x.cps", "line 1, column 17: more text after the JSON value"},
      {"[1, 2,]", "x.cps", "line 1, column 7: expected a value, found ']'"},
      {"{\"kind\": \"t\xe9\"}", "x.cps", "line 1, column 12: a byte that is not UTF-8 text"},
      {"{\"kind\": \"\\ud800\"}", "x.cps", "a high surrogate without its pair"},
      {"[]", "x.cps", "in.json: holds a list of 0 objects"},
      {R"([{"kind": "cps"}, {"kind": "tcd"}])", "x.cps", "holds a list of 2 objects"},
      {"1", "x.cps", "the JSON must be an object"},
      // A key given twice is refused where the second one stands.
      {R"({"kind": "cps", "contrast": 1, "contrast": 2, "sharpness": 0, "colorSaturation": 0})",
       "x.cps", "in.json: line 1, column 32: the key \"contrast\" is given twice"},
      // Keys come back with their control characters escaped, a NUL included.
      {R"({"kind": "cps", "x\u001b[2J\u0007": 1})", "x.cps", "unknown key \"x\\x1b[2J\\x07\""},
      {R"({"kind": "cps", "a\u0000b": 1})", "x.cps", "unknown key \"a\\x00b\""},
      {std::string(100000, '['), "x.cps", "line 1, column 33: nested deeper than 32 levels"},
      {many, "x.cps", "in.json: line 1, column 4194304: more than 2097152 values"},
      {R"({"kind": "xyz"})", "x.cps", "kind: must be \"cps\", \"pfd\", \"tcd\" or \"wbd\""},
      {R"({"kind": "cps", "contrast": 1, "sharpness": 0})", "x.cps",
       "\"colorSaturation\" is missing"},
      {R"({"kind": "cps", "contrast": 40000, "sharpness": 0, "colorSaturation": 0})", "x.cps",
       "contrast: must be a whole number from -32768 to 32767"},
      {R"({"kind": "cps", "contrats": 1})", "x.cps", "unknown key \"contrats\""},
      {R"({"kind": "wbd", "words": [1, 2]})", "x.wbd", "words: must be a list of 24"},
      {R"({"kind": "tcd", "red": [[1, 2], [3, 4], [5, 6], [7, 1.5]]})", "x.tcd",
       "red point 4 y: must be a whole number from 0 to 65535"},
      {R"({"kind": "tcd", "red": [[1, 2], [3, 4], [5, 6], [7, 1e999]]})", "x.tcd",
       "red point 4 y: must be a whole number from 0 to 65535"},
      {R"({"kind": "pfd", "modelKind": 2})", "x.pfd", "modelKind: must be 1 or 4"},
      {R"({"kind": "pfd", "modelKind": 4, "functions": [], "data": "00"})", "x.pfd",
       "data: has an entry that runs past its end"},
      {R"({"kind": "pfd", "modelKind": 4, "functions": [], "data": "0g"})", "x.pfd",
       "data: holds 'g', which is not a hexadecimal digit"},
      {R"({"kind": "pfd", "modelKind": 4, "data": "0000",
           "functions": [{"number": 4, "state": "grey", "values": []}]})",
       "x.pfd", "P.Fn-04: has no entry in the data"},
      {R"({"kind": "pfd", "modelKind": 1, "functions": [{"number": 3, "state": "on"}]})", "x.pfd",
       "P.Fn-03 state: must be \"checked\", \"grey\" or \"empty\""},
      {R"({"kind": "pfd", "modelKind": 1, "functions": [{"number": 4, "values": [1]}]})", "x.pfd",
       "P.Fn-04 values: must be a list of 2"},
      {R"({"kind": "pfd", "modelKind": 1, "functions": [{"number": 0, "registered": 1}]})", "x.pfd",
       "function 1 number: must be a whole number from 1 to 30"},
      {R"({"kind": "pfd", "modelKind": 1, "values": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],
           "functions": [{"number": 1, "values": [1]}]})",
       "x.pfd", "P.Fn-01 values: the values are given here and in the list of 24"},
      {R"({"kind": "wbd", "words": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})", "x.tcd",
       "x.tcd: does not end in .wbd"},
  };
  for (const Case& c : cases) {
    WriteText("in.json", c.json);
    const ToolRun run = Tool(std::string("convert in.json -o ") + c.output);
    // Some inputs are megabytes long, so a failure prints only their first 80 characters.
    EXPECT_EQ(run.status, 2) << c.json.substr(0, 80);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.json.substr(0, 80) << "\n" << run.err;
    // Keys from the input are quoted in messages, so a raw ESC byte must not get through to the
    // terminal.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path(c.output))) << c.json.substr(0, 80);
  }
  // The input is never the output, under its own name or through a link.
  const std::string json = WriteText("set.json", R"({"kind": "cps", "contrast": 1,
      "sharpness": 0, "colorSaturation": 0})");
  // The link's own name differs from the input's and its extension is acceptable, so the tool can
  // only find out that both are one file by following the link.
  fs::create_symlink(json, Path("link.cps"));
  const Bytes before = Read(json);
  const ToolRun self = Tool("convert set.json -o link.cps");
  EXPECT_EQ(self.status, 2);
  EXPECT_NE(self.err.find("link.cps: is the input file"), std::string::npos) << self.err;
  EXPECT_EQ(Read(json), before);
  // An existing output is replaced whole.
  Write("old.cps", Bytes(20, 0xEE));
  ASSERT_EQ(Tool("convert set.json -o old.cps").status, 0);
  EXPECT_EQ(Read(Path("old.cps")), Vec(EncodeParameterSetFile({1, 0, 0})));
}

TEST_F(FilesTool, ConvertRefusesWhatTheReaderWouldRefuseWithTheReadersReason) {
  // Kind-4 data one byte over what the reader takes: no entries, spare bytes.
  const size_t size = kMaxDataFileSize + 1;
  std::string hex = R"({"kind": "pfd", "modelKind": 4, "functions": [], "data": ")";
  // Two digits make one byte, and the header is not part of "data", so it is subtracted. The zeros
  // give an entry count of 0 with spare bytes behind it: the data is well formed, and only the
  // size can be the reason for the refusal.
  hex.append(2 * (size - kDataFileHeaderSize), '0');
  hex += "\"}";
  WriteText("big.json", hex);
  const std::string reason =
      "would be 16777217 bytes, more than the 16777216 bytes a personal-function file may hold";
  for (const std::string output : {"big.pfd", "-"}) {
    const ToolRun run = Tool("convert big.json -o " + output + " > stdout.pfd");
    EXPECT_EQ(run.status, 2) << output;
    EXPECT_NE(run.err.find(output + ": " + reason), std::string::npos) << run.err;
    // The shell creates stdout.pfd in both rounds. It has to stay empty, so the size is checked
    // before the first byte goes to standard output.
    EXPECT_EQ(fs::file_size(Path("stdout.pfd")), 0u);
  }
  EXPECT_FALSE(fs::exists(Path("big.pfd")));
  // The reader says the same of such a file.
  Bytes file(size, 0);
  // The two words 1, 1 mark the file as kind 4. The rest stays zero, so the reader, too, can
  // object to nothing but the size.
  bytes::StoreU32BE(file, 0, 1);
  bytes::StoreU32BE(file, 4, 1);
  Write("big.pfd", file);
  EXPECT_NE(Tool("show big.pfd").err.find("big.pfd: is 16777217 bytes, more than the 16777216"),
            std::string::npos);
}

TEST_F(FilesTool, AnOutputThatCannotBeWrittenSaysWhyAndAName255BytesLongIsWritten) {
  WriteText("set.json", R"({"kind": "cps", "contrast": 1, "sharpness": 0, "colorSaturation": 0})");
  Write("curve.tcd", Vec(EncodeToneCurveFile(SamplePoints())));
  Write("readonly.cps", Bytes(8, 0));
  fs::permissions(Path("readonly.cps"), fs::perms::owner_read);
  // 251 letters and the extension make 255 bytes, the longest name common Linux file systems take;
  // the case that puts one more n in front is one byte too long. A temporary file named by adding
  // something to the output's name would fail at this length.
  const std::string longest = std::string(251, 'n') + ".cps";
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"convert set.json -o missing/x.cps",
       "missing/x.cps: cannot be written: the folder does not exist"},
      {"convert set.json -o readonly.cps", "readonly.cps: cannot be written: permission denied"},
      {"convert set.json -o n" + longest, "cannot be written: the name is too long"},
      {"plot curve.tcd -o missing/p.png",
       "missing/p.png: cannot be written: the folder does not exist"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
  // The refusal must leave the old content in place, so these are still the eight zero bytes
  // written above.
  EXPECT_EQ(Read(Path("readonly.cps")), Bytes(8, 0));
  ASSERT_EQ(Tool("convert set.json -o " + longest).status, 0);
  EXPECT_EQ(Read(Path(longest)), Vec(EncodeParameterSetFile({1, 0, 0})));
  const ToolRun shown = Tool("show " + longest);
  EXPECT_EQ(shown.status, 0) << shown.err;
}

// The bitmap enlarged by whole pixels, as the tool's --scale asks.
ui::Bitmap Enlarged(const ui::Bitmap& b, int k) {
  // Each source pixel becomes a block of k by k, because the integer division maps k neighbouring
  // positions to one: with k = 3, x from 0 to 2 reads column 0 and x from 3 to 5 column 1. k must
  // be at least 1.
  ui::Bitmap out(b.Width() * k, b.Height() * k);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.Set(x, y, b.At(x / k, y / k));
  return out;
}

// A binary PPM (P6) or PAM (P7, RGB_ALPHA) as the tool writes them.
std::optional<ui::Bitmap> DecodeNetpbm(const Bytes& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  std::istringstream in(text);
  std::string magic;
  in >> magic;
  int width = 0, height = 0, channels = 0;
  if (magic == "P6") {
    int maxval = 0;
    in >> width >> height >> maxval;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to have the value of a blank or a newline.
    in.get();
    channels = maxval == 255 ? 3 : 0;
  } else if (magic == "P7") {
    std::map<std::string, std::string> header;
    // Reads pairs of a name and a value in whatever order they come, up to ENDHDR. The get after
    // the loop takes the newline behind ENDHDR, so the stream then stands on the first pixel byte.
    for (std::string key, value; in >> key && key != "ENDHDR";) in >> header[key];
    in.get();
    width = std::stoi(header["WIDTH"]);
    height = std::stoi(header["HEIGHT"]);
    channels =
        header["DEPTH"] == "4" && header["MAXVAL"] == "255" && header["TUPLTYPE"] == "RGB_ALPHA"
            ? 4
            : 0;
  }
  const size_t at = static_cast<size_t>(in.tellg());
  // Zero channels stands for an unknown magic or a pixel format that the tool does not write. The
  // size must match exactly, so missing pixels are refused and so are extra bytes behind them.
  if (channels == 0 || bytes.size() != at + static_cast<size_t>(width * height * channels))
    return std::nullopt;
  ui::Bitmap image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels are stored row by row from the top without padding: in an image 10 wide with 3
      // channels, pixel (2, 1) starts 36 bytes after the header.
      const uint8_t* p = &bytes[at + static_cast<size_t>((y * width + x) * channels)];
      // PPM has no alpha, so its pixels count as opaque; they can equal the plot only where that
      // is opaque too.
      image.Set(x, y, ui::Color(p[0], p[1], p[2], channels == 4 ? p[3] : 255));
    }
  }
  return image;
}

TEST_F(FilesTool, PlotWritesThePlotCodesOwnBitmapAsPngPpmOrPam) {
  Write("curve.tcd", Vec(EncodeToneCurveFile(SamplePoints())));
  struct Case {
    // Options come in both spellings and in different orders. The format follows the output's
    // extension, or --format where the name has none.
    std::string args;
    std::string output;
    PlotChannel channel;
    int scale;
  } cases[] = {
      {"-o plot.png", "plot.png", PlotChannel::Rgb, 1},
      {"--channel G -o plot.png", "plot.png", PlotChannel::Green, 1},
      {"--channel B --scale 3 -o plot.png", "plot.png", PlotChannel::Blue, 3},
      {"--scale=2 --channel RGB -o plot.PNG", "plot.PNG", PlotChannel::Rgb, 2},
      {"-o plot.ppm", "plot.ppm", PlotChannel::Rgb, 1},
      {"--channel R -o plot.pam", "plot.pam", PlotChannel::Red, 1},
      {"--format pam -o plot", "plot", PlotChannel::Rgb, 1},
      {"-o - > out.png", "out.png", PlotChannel::Rgb, 1},
      {"--format ppm --scale 2 -o - > out.ppm", "out.ppm", PlotChannel::Rgb, 2},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool("plot curve.tcd " + c.args);
    ASSERT_EQ(run.status, 0) << c.args << run.err;
    const Bytes bytes = Read(Path(c.output));
    // The first byte tells the formats apart: PPM and PAM start with the letter P, PNG with 0x89.
    const auto image =
        bytes.size() > 1 && bytes[0] == 'P' ? DecodeNetpbm(bytes) : ui::DecodePng(bytes);
    ASSERT_TRUE(image) << c.args;
    // The expected image comes from the same drawing code with the original points, so the
    // comparison covers reading the file, choosing the channel, scaling and encoding, but not how
    // the plot looks.
    EXPECT_TRUE(*image == Enlarged(DrawToneCurvePlot(SamplePoints(), c.channel), c.scale))
        << c.args;
    // Several cases write plot.png; removing it keeps a case that writes nothing from passing on
    // an earlier image.
    fs::remove(Path(c.output));
  }
}

TEST_F(FilesTool, PlotRefusesOutputsThatAreNoImagesItWrites) {
  const Bytes curve = Vec(EncodeToneCurveFile(SamplePoints()));
  const Bytes data = DataFile(SampleData());
  Write("curve.tcd", curve);
  Write("other.pfd", data);
  // Neither the name nor the extension gives this one away, so plot has to look into an existing
  // output before it replaces it.
  Write("disguised.png", data);  // a settings file under an image's name
  Write("set.cps", Vec(EncodeParameterSetFile({1, 0, 0})));
  struct Bad {
    std::string args;
    const char* reason;
  } bad[] = {
      {"plot curve.tcd", "no output given"},
      {"plot curve.tcd --channel X -o p.png", "--channel takes RGB, R, G or B"},
      {"plot curve.tcd --scale 0 -o p.png", "--scale takes a whole number from 1 to 16"},
      {"plot curve.tcd --scale 17 -o p.png", "--scale takes"},
      {"plot curve.tcd --format gif -o p.png", "--format takes png, ppm or pam"},
      {"plot curve.tcd --format ppm -o p.png", "--format ppm does not fit the name p.png"},
      {"plot curve.tcd -o p.jpg",
       "p.jpg: has no extension of a format plot writes: PNG (.png), PPM (.ppm) and PAM (.pam)"},
      {"plot curve.tcd -o curve.tcd", "curve.tcd: is a settings-file name"},
      {"plot curve.tcd -o other.pfd", "other.pfd: is a settings-file name"},
      {"plot curve.tcd -o disguised.png",
       "disguised.png: holds a settings file (it reads as .pfd); plot never writes over one"},
      {"plot set.cps -o p.png", "set.cps: is not a tone-curve file"},
      {"plot gone.tcd -o p.png", "gone.tcd: does not exist"},
  };
  for (const Bad& b : bad) {
    const ToolRun run = Tool(b.args);
    EXPECT_EQ(run.status, 2) << b.args;
    EXPECT_NE(run.err.find(b.reason), std::string::npos) << b.args << "\n" << run.err;
  }
  // After all the refusals there must be no new file, and the three settings files used as outputs
  // must be as they were.
  EXPECT_FALSE(fs::exists(Path("p.png")));
  EXPECT_FALSE(fs::exists(Path("p.jpg")));
  EXPECT_EQ(Read(Path("curve.tcd")), curve);
  EXPECT_EQ(Read(Path("other.pfd")), data);
  EXPECT_EQ(Read(Path("disguised.png")), data);
}

TEST_F(FilesTool, StandardInputAndOutputStandInForFiles) {
  for (const Sample& s : Samples()) Write(s.name, s.bytes);
  // show: --kind says what standard input holds.
  const ToolRun show = Tool("show --kind tcd - < curve.tcd");
  EXPECT_EQ(show.status, 0) << show.err;
  // The two outputs may differ only in the name at the front. "curve.tcd" is 9 characters long, so
  // those are replaced by the "-" that stands for standard input.
  EXPECT_EQ(show.out, Tool("show curve.tcd").out.replace(0, 9, "-"));
  const ToolRun kind4 = Tool("show --json --kind=pfd - < kind4.pfd");
  EXPECT_EQ(json::parse(kind4.out)[0]["file"], "-");
  EXPECT_EQ(json::parse(kind4.out)[0]["modelKind"], 4);
  // --kind reads a named file as that kind too.
  fs::copy_file(Path("set.cps"), Path("set.bin"));
  EXPECT_EQ(Tool("show --kind cps set.bin").status, 0);
  // convert reads JSON from a pipe and writes the file into one.
  const ToolRun piped = Tool("show --json kind1.pfd | " CAMSETUI_FILES_PATH " convert - -o - | " +
                             std::string(CAMSETUI_FILES_PATH) + " show --kind pfd --json -");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(json::parse(piped.out)[0]["functions"],
            json::parse(Tool("show --json kind1.pfd").out)[0]["functions"]);
  // diff reads standard input as the other file's kind.
  EXPECT_EQ(Tool("diff - curve.tcd < curve.tcd").status, 0);
  EXPECT_EQ(Tool("diff set.cps - < set.cps").status, 0);

  struct Bad {
    const char* args;
    const char* reason;
  } bad[] = {
      {"show - < curve.tcd", "-: give --kind cps, pfd, tcd or wbd"},
      {"show --kind tcd - - < curve.tcd", "-: standard input can be read only once"},
      {"show --kind tcd - < set.cps", "-: is 8 bytes, shorter than the 100 bytes"},
      {"show --kind jpg -", "--kind takes cps, pfd, tcd or wbd"},
      {"diff - - < curve.tcd", "only one of the two files can be standard input"},
      {"diff - notes < curve.tcd", "-: give --kind"},
      {"plot --kind cps - -o p.png < curve.tcd", "plot reads tone-curve files only"},
  };
  for (const Bad& b : bad) {
    const ToolRun run = Tool(b.args);
    EXPECT_EQ(run.status, 2) << b.args;
    EXPECT_NE(run.err.find(b.reason), std::string::npos) << b.args << "\n" << run.err;
  }
}

TEST_F(FilesTool, TerminalsAreRefusedWhereBytesWouldGoOrComeFromThem) {
  Write("curve.tcd", Vec(EncodeToneCurveFile(SamplePoints())));
  WriteText("set.json", R"({"kind": "cps", "contrast": 1, "sharpness": 0, "colorSaturation": 0})");
  struct Case {
    const char* args;
    const char* shown;
  } cases[] = {
      {"show --kind tcd -",
       "-: standard input is a terminal; pipe or redirect a file into it: "
       "camsetui-files show --kind tcd - < curve.tcd"},
      {"convert - -o x.cps", "-: standard input is a terminal"},
      {"plot curve.tcd -o -",
       "-: standard output is a terminal; send the image to a file or a "
       "pipe instead"},
      {"convert set.json -o -", "-: standard output is a terminal; send the settings file"},
  };
  for (const Case& c : cases) {
    const ToolRun run = OnTerminal(c.args);
    // The message was written to standard error, but it is found in out, because the terminal
    // receives both streams.
    EXPECT_EQ(run.status, 2) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << c.args << "\n" << run.out;
  }
  EXPECT_FALSE(fs::exists(Path("x.cps")));
  // Text goes to a terminal as ever.
  EXPECT_EQ(OnTerminal("show curve.tcd").status, 0);
}

TEST_F(FilesTool, OutputThatCannotBeWrittenEndsWithStatusTwo) {
  Write("curve.tcd", Vec(EncodeToneCurveFile(SamplePoints())));
  // A reader that has gone (head, a pager that quit) ends the tool quietly.
  for (const char* args :
       {"show curve.tcd", "show --json curve.tcd", "plot curve.tcd -o -", "--help"}) {
    const ToolRun run = IntoClosedPipe(args);
    // Status 2 means that the tool noticed the failed write and left by itself. Had the broken
    // pipe's signal killed it, the status would be another one.
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.err, "") << args;
  }
  // Any other failure is named.
  const ToolRun full = Tool("show curve.tcd > /dev/full");
  EXPECT_EQ(full.status, 2);
  EXPECT_NE(full.err.find("camsetui-files: standard output: No space left on device"),
            std::string::npos)
      << full.err;
}

TEST_F(FilesTool, QuietLeavesOnlyTheExitStatus) {
  for (const Sample& s : Samples()) Write(s.name, s.bytes);
  // An empty initializer makes all the points zero: a valid file that differs from curve.tcd, as
  // the diff case needs for its status 1.
  Write("other.tcd", Vec(EncodeToneCurveFile({})));
  struct Case {
    // -q is accepted before the command as well as after it, and the status stays what it would be
    // without it.
    const char* args;
    int status;
  } cases[] = {
      {"-q show set.cps curve.tcd", 0},        {"show -q set.cps gone.tcd", 2},
      {"--quiet diff curve.tcd other.tcd", 1}, {"diff -q curve.tcd curve.tcd", 0},
      {"-q convert gone.json -o x.cps", 2},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_EQ(run.out + run.err, "") << c.args;
  }
  // The output asked for still comes, and a wrong command line is still told.
  EXPECT_EQ(Tool("-q plot curve.tcd -o - | head -c 4").out, "\x89PNG");
  EXPECT_NE(Tool("-q show --bogus set.cps").err.find("unknown option --bogus"), std::string::npos);
}

TEST_F(FilesTool, EveryCommandHasHelpAndUsageErrorsExitTwo) {
  for (const char* command : {"show", "diff", "plot", "convert"}) {
    const ToolRun help = Tool(std::string(command) + " --help");
    EXPECT_EQ(help.status, 0) << command;
    // rfind with position 0 looks at the beginning only, so the help has to start with the usage
    // line.
    EXPECT_EQ(help.out.rfind(std::string("Usage: camsetui-files ") + command, 0), 0u) << help.out;
    EXPECT_EQ(Tool(std::string("help ") + command).out, help.out) << command;
  }
  EXPECT_EQ(Tool("--help").status, 0);
  EXPECT_NE(Tool("--help").out.find("Exit status: 0 success, 1"), std::string::npos);
  const ToolRun version = Tool("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "camsetui-files " CAMSETUI_VERSION "\n");
  for (const char* args : {"", "bogus", "--bogus", "show", "show --bogus x.cps", "show --json=1 x",
                           "diff a.cps", "convert in.json", "plot -o", "help bogus"}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.status, 2) << args;
    // Usage errors go to standard error alone, so a program that reads the tool's output does not
    // take a message for data.
    EXPECT_EQ(run.out, "") << args;
    EXPECT_FALSE(run.err.empty()) << args;
  }
}

// The matches that a shell's completion of camsetui-files offers for a
// command line typed in `dir`, sorted.
std::vector<std::string> Completions(const std::string& shell, const std::string& dir,
                                     const std::string& line) {
  // The scripts are taken from the source tree, so an installed older copy has no part in the
  // result.
  const std::string completions = CAMSETUI_SOURCE_DIR "/tools/camsetui-files/completions";
  // bash gets the completion script itself, zsh the folder that holds it. The line is passed in
  // single quotes, which keeps its trailing blank: that blank decides whether the last word is
  // still being typed or a new one begins.
  const std::string command =
      shell == "bash" ? "bash " CAMSETUI_SOURCE_DIR "/tests/tools/bash-complete.sh '" +
                            completions + "/camsetui-files.bash' '" + dir + "' '" + line + "'"
                      : "zsh " CAMSETUI_SOURCE_DIR "/tests/tools/zsh-complete.zsh '" + completions +
                            "' '" + dir + "' '" + line + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> matches;
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) {
    std::string match(buffer);
    // fgets keeps the newline, which would make each comparison fail. Blank lines are not matches
    // and are skipped.
    if (!match.empty() && match.back() == '\n') match.pop_back();
    if (!match.empty()) matches.push_back(match);
  }
  if (pipe) pclose(pipe);
  // The shells may list matches in different orders. Sorting goes by byte value, capitals first,
  // so expected lists must be written that way: "B.TCD" before "a.tcd".
  std::sort(matches.begin(), matches.end());
  return matches;
}

TEST_F(FilesTool, BashAndZshCompleteCommandsOptionsKindsAndFileNames) {
  for (const char* name : {"a.tcd", "B.TCD", "c.cps", "d.json", "e.png", "notes.txt"})
    WriteText(name, "");
  // A folder has to be offered wherever file names are, since the file wanted may lie inside it.
  fs::create_directory(Path("sub"));
  using List = std::vector<std::string>;
  const List settings = {"B.TCD", "a.tcd", "c.cps", "sub"};
  const List everything = {"B.TCD", "a.tcd", "c.cps", "d.json", "e.png", "notes.txt", "sub"};
  struct Case {
    const char* line;
    List matches;
  } cases[] = {
      {"camsetui-files ", {"convert", "diff", "help", "plot", "show"}},
      {"camsetui-files -q sh", {"show"}},
      {"camsetui-files show ", settings},
      {"camsetui-files show --json", {"--json", "--json-lines"}},
      {"camsetui-files show --kind ", {"cps", "pfd", "tcd", "wbd"}},
      // With --kind the names need not tell the kind.
      {"camsetui-files diff --kind tcd a.tcd ", everything},
      {"camsetui-files plot ", {"B.TCD", "a.tcd", "sub"}},
      {"camsetui-files plot a.tcd -o ", {"e.png", "sub"}},
      {"camsetui-files plot --channel ", {"B", "G", "R", "RGB"}},
      {"camsetui-files plot --format ", {"pam", "png", "ppm"}},
      {"camsetui-files convert ", {"d.json", "sub"}},
      {"camsetui-files convert d.json -o ", settings},
      {"camsetui-files help ", {"convert", "diff", "plot", "show"}},
  };
  const bool zsh = std::system("command -v zsh >/dev/null") == 0;
  for (const char* shell : {"bash", "zsh"}) {
    // bash is required for this test, but zsh is optional; without it the loop has already done
    // the bash half.
    if (std::string(shell) == "zsh" && !zsh) continue;
    for (const Case& c : cases)
      EXPECT_EQ(Completions(shell, dir_.string(), c.line), c.matches) << shell << ": " << c.line;
  }
  // Stands at the end because GTEST_SKIP returns from the test. Failures found with bash still
  // count as failures.
  if (!zsh) GTEST_SKIP() << "zsh is not installed; only bash's completion was tried";
}

// A file system whose every look-up fails with an exception, as a failing
// library might.
class ThrowingFileSystem final : public ui::FileSystem {
 public:
  // The overrides need no return statement, because Throw is declared as not returning.
  std::unique_ptr<ui::File> Open(const std::string&, ui::OpenMode, int&) override { Throw(); }
  std::unique_ptr<ui::File> Create(const std::string&) override { Throw(); }
  bool ReplaceAtomically(const std::string&, const void*, std::size_t, int&) override { Throw(); }
  bool Exists(const std::string&) const override { Throw(); }
  std::optional<uint64_t> FileSize(const std::string& path) const override {
    if (path == "curve.tcd") return 100;
    Throw();
  }
  // The folder questions get plain answers, so the exception comes from the work on a file and can
  // be reported under that file's name.
  std::string CurrentDirectory() const override { return "/"; }
  bool SetCurrentDirectory(const std::string&) override { return false; }

 private:
  [[noreturn]] static void Throw() { throw std::runtime_error("the disk is on fire"); }
};

TEST(FilesToolRun, AnExceptionIsTheFilesRefusalAndTheOthersStillShow) {
  RegisterParameterModelResources();
  ThrowingFileSystem files;
  files::MemoryConsole console(files, {});
  // Calls the tool as a function in this process, since the file system it is given must be the
  // throwing one. No files are needed, which is why this test does without the fixture.
  EXPECT_EQ(files::RunFilesTool({"show", "a.tcd", "b.cps"}, console), files::kExitFailure);
  // The text is compared whole: each file has a line of its own, so the exception from the first
  // one was caught before the second was tried.
  EXPECT_EQ(console.error,
            "camsetui-files: a.tcd: cannot be handled: the disk is on fire\n"
            "camsetui-files: b.cps: cannot be handled: the disk is on fire\n");
  // A fresh console, so that the messages of the first run do not mix with those of convert.
  files::MemoryConsole convert(files, {});
  EXPECT_EQ(files::RunFilesTool({"convert", "a.json", "-o", "b.cps"}, convert),
            files::kExitFailure);
  EXPECT_EQ(convert.error, "camsetui-files: a.json: cannot be handled: the disk is on fire\n");
}

}  // namespace
}  // namespace csu
