// camsetui-files as a user runs it: files written by the families' own
// encoders, the tool's output read back with their decoders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "camera/ByteOrder.h"
#include "parameters/model/ParameterSetFile.h"
#include "parameters/model/ToneCurveFile.h"
#include "parameters/model/ToneCurvePlot.h"
#include "personal/DataBuilder.h"
#include "personal/model/PersonalFunctionFile.h"
#include "ui/graphics/Png.h"
#include "whitebalance/model/WhiteBalanceFile.h"

namespace csu {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class FilesTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  std::string WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  Bytes Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the tool in the test's folder, so that names stay short.
  ToolRun Tool(const std::string& args) const {
    const std::string err = Path("stderr.txt");
    const std::string command =
        "cd '" + dir_.string() + "' && " CAMSETUI_FILES_PATH " " + args + " 2>'" + err + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> chunk;
    size_t n = 0;
    while (pipe && (n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
      out.append(chunk.data(), n);
    const int status = pipe ? pclose(pipe) : -1;
    std::ifstream in(err);
    std::string errText((std::istreambuf_iterator<char>(in)), {});
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, errText};
  }

  fs::path dir_;
};

template <size_t N>
Bytes Vec(const std::array<uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

CurvePoints SamplePoints() {
  return {16384, 16384, 32768, 32768, 49152, 49152, 57344, 57344,  // red, the diagonal
          3000,  30000, 12000, 42000, 30000, 40000, 50000, 45000,  // green
          1500,  45000, 2500,  12000, 25000, 55000, 45000, 15000};
}

WhiteBalanceData SampleWords() {
  WhiteBalanceData w{};
  for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<uint16_t>(1000 + i);
  w[23] = 65535;
  return w;
}

PersonalFunctionValues SampleValues() {
  PersonalFunctionValues v;
  v.setState(1, FunctionState::Grey);
  v.setState(4, FunctionState::Checked);
  v.registered(11) = 2;  // a slot no kind-1 function uses, holding an odd flag
  v.value(pfvalue::kMaxShutter) = 7;
  v.value(pfvalue::kDialChoice) = 0x10000;
  return v;
}

// Kind-4 data with a foreign entry and a spare word that no function shows.
Bytes SampleData() {
  using testing::DataBuilder;
  return DataBuilder()
      .Add({1, 1, 1, 1, {5}})
      .Add({4, 4, 0, 1, {3, 9}})
      .Add({12, 12, 1, 1, {9}})
      .Add({19, 19, 1, 1, {2, 4}, 0x55})
      .Build();
}

Bytes DataFile(const Bytes& data) {
  DataFileEncoding e = EncodeDataFile(PersonalFunctionData::MakeData(data));
  return e.image;
}

// One well-formed file of each kind.
struct Sample {
  const char* name;
  Bytes bytes;
};
std::vector<Sample> Samples() {
  return {
      {"set.cps", Vec(EncodeParameterSetFile({1, -1, 0}))},
      {"curve.tcd", Vec(EncodeToneCurveFile(SamplePoints()))},
      {"light.wbd", Vec(EncodeWhiteBalanceFile(SampleWords()))},
      {"kind1.pfd", Vec(EncodeValuesFile(SampleValues()))},
      {"kind4.pfd", DataFile(SampleData())},
  };
}

TEST_F(FilesTool, ShowPrintsWhatEachKindHolds) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"set.cps",
       {"set.cps: a developing-parameter file", "contrast                1 High",
        "sharpness              -1 Low", "colour saturation       0 Normal"}},
      {"curve.tcd",
       {"red    (16384, 16384) (32768, 32768) (49152, 49152) (57344, 57344)",
        "blue   ( 1500, 45000) ( 2500, 12000) (25000, 55000) (45000, 15000)"}},
      {"light.wbd", {"words  1- 8:  1000  1001", "words 17-24:  1016", " 65535\n"}},
      // The personal functions read as the combination page's summary lines.
      {"kind1.pfd",
       {"a model kind 1 personal-function file",
        "\nP.Fn-01-0   Disables the shooting modesCannot use   Program AE,Shutter-Priority "
        "AE,Aperture-Priority AE,Depth-of-field AE and Bulb Exposure Mode\n",
        "\nP.Fn-04-1   Sets the maximum and minimum shutter speeds to be used  Maximum:1/16000  "
        "Minimum:30\"\n"}},
      {"kind4.pfd",
       {"a model kind 4 personal-function file",
        "\nP.Fn-01-1   Disables the shooting modesCannot use   Program AE,Shutter-Priority "
        "AE,Depth-of-field AE and Bulb Exposure Mode\n",
        "\nP.Fn-04-0   Sets the maximum and minimum shutter speeds to be used  Maximum:1/4000  "
        "Minimum:30\"\n",
        "\nP.Fn-19-1   Sets the continuous shooting speed  Continuous shooting:3\n"}},
  };
  for (const Sample& s : Samples()) Write(s.name, s.bytes);
  for (const Case& c : cases) {
    const ToolRun run = Tool(std::string("show ") + c.name);
    EXPECT_EQ(run.status, 0) << c.name << run.err;
    for (const std::string& line : c.lines)
      EXPECT_NE(run.out.find(line), std::string::npos) << c.name << ": " << line << "\n" << run.out;
  }
  // The foreign entry (function 12) is no function of kind 4 and does not show.
  EXPECT_EQ(Tool("show kind4.pfd").out.find("P.Fn-12"), std::string::npos);
}

TEST_F(FilesTool, ShowJsonGivesTheValuesAndAListForSeveralFiles) {
  for (const Sample& s : Samples()) Write(s.name, s.bytes);
  const ToolRun run = Tool("show --json set.cps curve.tcd light.wbd kind1.pfd kind4.pfd");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto j = nlohmann::json::parse(run.out);
  ASSERT_TRUE(j.is_array());
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(j[0]["file"], "set.cps");
  EXPECT_EQ(j[0]["sharpness"], -1);
  EXPECT_EQ(j[0]["texts"]["contrast"], " High");
  EXPECT_EQ(j[1]["green"][1], nlohmann::json::array({12000, 42000}));
  EXPECT_EQ(j[2]["words"][23], 65535);
  EXPECT_EQ(j[3]["modelKind"], 1);
  EXPECT_EQ(j[3]["functions"].size(), 31u);
  EXPECT_EQ(j[3]["functions"][3]["state"], "checked");
  EXPECT_EQ(j[3]["functions"][10]["registered"], 2);
  EXPECT_EQ(j[3]["values"][pfvalue::kMaxShutter - 1], 7);
  EXPECT_EQ(j[4]["modelKind"], 4);
  ASSERT_EQ(j[4]["functions"].size(), 3u);
  EXPECT_EQ(j[4]["functions"][1]["number"], 4);
  EXPECT_EQ(j[4]["functions"][1]["state"], "grey");
  EXPECT_EQ(j[4]["functions"][1]["values"], nlohmann::json::array({3, 9}));
  // One file gives one object.
  EXPECT_TRUE(nlohmann::json::parse(Tool("show --json set.cps").out).is_object());
}

TEST_F(FilesTool, ConvertingShowJsonGivesBackTheSameBytesForEveryKind) {
  for (const Sample& s : Samples()) {
    const std::string in = Write(s.name, s.bytes);
    const ToolRun shown = Tool(std::string("show --json ") + s.name);
    ASSERT_EQ(shown.status, 0) << s.name << shown.err;
    WriteText("shown.json", shown.out);
    const std::string out = std::string("back.") + fs::path(s.name).extension().string().substr(1);
    const ToolRun converted = Tool("convert shown.json -o " + out);
    ASSERT_EQ(converted.status, 0) << s.name << converted.err;
    EXPECT_EQ(Read(Path(out)), s.bytes) << s.name;
    fs::remove(Path(out));
  }
}

TEST_F(FilesTool, EditedJsonConvertsIntoAFileTheDialogsLoad) {
  Write("kind4.pfd", DataFile(SampleData()));
  auto j = nlohmann::json::parse(Tool("show --json kind4.pfd").out);
  j["functions"][0]["state"] = "grey";
  j["functions"][2]["values"] = {3, 1};
  WriteText("edited.json", j.dump());
  ASSERT_EQ(Tool("convert edited.json -o edited.pfd").status, 0);
  DataFileResult r = DecodeDataFile(Read(Path("edited.pfd")));
  ASSERT_EQ(r.error, ErrorNumber::None);
  const PersonalFunctionData d = PersonalFunctionData::MakeData(r.data);
  EXPECT_EQ(d.state(1), FunctionState::Grey);
  EXPECT_EQ(d.value(19, 1), 3);
  EXPECT_EQ(d.value(19, 2), 1);
  EXPECT_EQ(d.state(4), FunctionState::Grey);  // untouched
  EXPECT_EQ(d.size(), SampleData().size());    // the foreign entry stays

  // Kind 1: an edited state wins over the flags beside it.
  Write("kind1.pfd", Vec(EncodeValuesFile(SampleValues())));
  auto k1 = nlohmann::json::parse(Tool("show --json kind1.pfd").out);
  k1["functions"][3]["state"] = "empty";
  k1["values"][0] = 3;
  WriteText("k1.json", k1.dump());
  ASSERT_EQ(Tool("convert k1.json -o k1.pfd").status, 0);
  const ValuesFileResult v = DecodeValuesFile(Read(Path("k1.pfd")));
  ASSERT_EQ(v.error, ErrorNumber::None);
  EXPECT_EQ(v.values.state(4), FunctionState::Empty);
  EXPECT_EQ(v.values.registered(11), 2u);
  EXPECT_EQ(v.values.value(1), 3u);

  // A hand-written tone curve.
  WriteText("curve.json",
            R"({"kind": "tcd", "red": [[1, 2], [3, 4], [5, 6], [7, 8]],
                "green": [[0, 0], [0, 0], [0, 0], [0, 0]],
                "blue": [[65535, 65535], [0, 0], [0, 0], [0, 0]]})");
  ASSERT_EQ(Tool("convert curve.json -o hand.TCD").status, 0);
  const ToneCurveFileResult t = DecodeToneCurveFile(Read(Path("hand.TCD")));
  ASSERT_EQ(t.error, ErrorNumber::None);
  EXPECT_EQ(t.points[7], 8);
  EXPECT_EQ(t.points[17], 65535);
}

TEST_F(FilesTool, DiffListsEveryDifferenceAndExitsOneWhenThereAreAny) {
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
    EXPECT_EQ(Tool(std::string("diff ") + c.a + " " + c.a).status, 0) << c.a;
    const std::string other = std::string("other") + fs::path(c.a).extension().string();
    Write(other, c.changed);
    const ToolRun run = Tool(std::string("diff ") + c.a + " " + other);
    EXPECT_EQ(run.status, 1) << c.a << run.err;
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(run.out, expected) << c.a;
  }
  // Two kinds cannot be compared.
  const ToolRun mixed = Tool("diff kind1.pfd kind4.pfd");
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.err.find("kind4.pfd: is a model kind 4 personal-function file, but kind1.pfd is "
                           "a model kind 1 personal-function file"),
            std::string::npos)
      << mixed.err;
}

TEST_F(FilesTool, BadFilesAreRefusedNamingTheFileAndWhy) {
  auto withVersion = [](Bytes b, uint32_t version) {
    bytes::StoreU32BE(b, 0, version);
    return b;
  };
  const Bytes curve = Vec(EncodeToneCurveFile(SamplePoints()));
  const Bytes data = DataFile(SampleData());
  Bytes pastTheEnd = data;
  pastTheEnd.resize(pastTheEnd.size() - 1);
  Bytes shortEntry = DataFile(testing::DataBuilder().Add({1, 1, 1, 1, {5}}).Build());
  bytes::StoreU16BE(shortEntry, 10, 12);  // the entry's length, below its header's 14 bytes
  Bytes countTooHigh = data;
  bytes::StoreU16BE(countTooHigh, 8, 9);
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
    EXPECT_NE(run.err.find(std::string(c.name) + ": " + c.reason), std::string::npos)
        << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
  const ToolRun missing = Tool("show gone.tcd");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("gone.tcd: does not exist"), std::string::npos) << missing.err;
  // A refused file does not stop the others from showing.
  Write("curve.tcd", curve);
  const ToolRun mixed = Tool("show v2.tcd curve.tcd");
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.out.find("curve.tcd: a tone-curve file"), std::string::npos);
}

TEST_F(FilesTool, ConvertRefusesBadJsonAndNeverWritesOverItsInput) {
  struct Case {
    const char* json;
    const char* output;
    const char* reason;
  } cases[] = {
      {"{", "x.cps", "is not valid JSON"},
      {"[]", "x.cps", "the JSON must be an object"},
      {R"({"kind": "xyz"})", "x.cps", "kind: must be \"cps\", \"pfd\", \"tcd\" or \"wbd\""},
      {R"({"kind": "cps", "contrast": 1, "sharpness": 0})", "x.cps",
       "\"colorSaturation\" is missing"},
      {R"({"kind": "cps", "contrast": 40000, "sharpness": 0, "colorSaturation": 0})", "x.cps",
       "contrast: must be a whole number from -32768 to 32767"},
      {R"({"kind": "cps", "contrats": 1})", "x.cps", "unknown key \"contrats\""},
      {R"({"kind": "wbd", "words": [1, 2]})", "x.wbd", "words: must be a list of 24"},
      {R"({"kind": "tcd", "red": [[1, 2], [3, 4], [5, 6], [7, 1.5]]})", "x.tcd",
       "red point 4 y: must be a whole number from 0 to 65535"},
      {R"({"kind": "pfd", "modelKind": 2})", "x.pfd", "modelKind: must be 1 or 4"},
      {R"({"kind": "pfd", "modelKind": 4, "functions": [], "data": "00"})", "x.pfd",
       "data: has an entry that runs past its end"},
      {R"({"kind": "pfd", "modelKind": 4, "functions": [], "data": "0g"})", "x.pfd",
       "data: holds 'g', which is not a hexadecimal digit"},
      {R"({"kind": "pfd", "modelKind": 4, "data": "0000",
           "functions": [{"number": 4, "state": "grey", "values": []}]})",
       "x.pfd", "P.Fn-04: has no entry in the data"},
      {R"({"kind": "pfd", "modelKind": 1, "values": [],
           "functions": [{"number": 3, "state": "on"}]})",
       "x.pfd", "P.Fn-03 state: must be \"checked\", \"grey\" or \"empty\""},
      {R"({"kind": "wbd", "words": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})", "x.tcd",
       "x.tcd: does not end in .wbd"},
  };
  for (const Case& c : cases) {
    WriteText("in.json", c.json);
    const ToolRun run = Tool(std::string("convert in.json -o ") + c.output);
    EXPECT_EQ(run.status, 2) << c.json;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.json << "\n" << run.err;
    EXPECT_FALSE(fs::exists(Path(c.output))) << c.json;
  }
  // The input is never the output, under its own name or through a link.
  const std::string json = WriteText("set.json", R"({"kind": "cps", "contrast": 1,
      "sharpness": 0, "colorSaturation": 0})");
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

// The bitmap enlarged by whole pixels, as the tool's --scale asks.
ui::Bitmap Enlarged(const ui::Bitmap& b, int k) {
  ui::Bitmap out(b.Width() * k, b.Height() * k);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.Set(x, y, b.At(x / k, y / k));
  return out;
}

TEST_F(FilesTool, PlotWritesThePlotCodesOwnBitmap) {
  Write("curve.tcd", Vec(EncodeToneCurveFile(SamplePoints())));
  struct Case {
    std::string options;
    PlotChannel channel;
    int scale;
  } cases[] = {
      {"", PlotChannel::Rgb, 1},
      {"--channel G", PlotChannel::Green, 1},
      {"--channel B --scale 3", PlotChannel::Blue, 3},
      {"--scale 2 --channel RGB", PlotChannel::Rgb, 2},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool("plot curve.tcd " + c.options + " -o plot.png");
    ASSERT_EQ(run.status, 0) << c.options << run.err;
    const auto png = ui::ReadPngFile(Path("plot.png"));
    ASSERT_TRUE(png) << c.options;
    EXPECT_TRUE(*png == Enlarged(DrawToneCurvePlot(SamplePoints(), c.channel), c.scale))
        << c.options;
  }
  struct Bad {
    std::string args;
    const char* reason;
  } bad[] = {
      {"plot curve.tcd", "no output file given"},
      {"plot curve.tcd --channel X -o p.png", "--channel takes RGB, R, G or B"},
      {"plot curve.tcd --scale 0 -o p.png", "--scale takes a whole number from 1 to 16"},
      {"plot curve.tcd --scale 17 -o p.png", "--scale takes"},
      {"plot curve.tcd -o curve.tcd", "curve.tcd: is the input file"},
      {"plot set.cps -o p.png", "set.cps: is not a tone-curve file"},
      {"plot gone.tcd -o p.png", "gone.tcd: does not exist"},
  };
  fs::remove(Path("plot.png"));
  const Bytes before = Read(Path("curve.tcd"));
  for (const Bad& b : bad) {
    const ToolRun run = Tool(b.args);
    EXPECT_EQ(run.status, 2) << b.args;
    EXPECT_NE(run.err.find(b.reason), std::string::npos) << b.args << "\n" << run.err;
  }
  EXPECT_FALSE(fs::exists(Path("p.png")));
  EXPECT_EQ(Read(Path("curve.tcd")), before);
}

TEST_F(FilesTool, EveryCommandHasHelpAndUsageErrorsExitTwo) {
  for (const char* command : {"show", "diff", "plot", "convert"}) {
    const ToolRun help = Tool(std::string(command) + " --help");
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(help.out.rfind(std::string("Usage: camsetui-files ") + command, 0), 0u) << help.out;
    EXPECT_EQ(Tool(std::string("help ") + command).out, help.out) << command;
  }
  EXPECT_EQ(Tool("--help").status, 0);
  EXPECT_NE(Tool("--help").out.find("Exit status: 0 success, 1"), std::string::npos);
  for (const char* args : {"", "bogus", "show", "show --bogus x.cps", "diff a.cps",
                           "convert in.json", "plot -o", "help bogus"}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_FALSE(run.err.empty()) << args;
  }
}

}  // namespace
}  // namespace csu
