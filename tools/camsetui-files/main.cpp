// camsetui-files: reads, compares, converts and plots the settings files
// (.cps, .pfd, .tcd, .wbd) without a camera, on the dialogs' own readers,
// writers and plot.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "SettingsFile.h"
#include "SettingsJson.h"
#include "SettingsText.h"
#include "files/SettingsFileIo.h"
#include "parameters/model/ParameterModelResources.h"
#include "parameters/model/ToneCurvePlot.h"
#include "personal/model/PersonalFunctionModelResources.h"
#include "ui/graphics/Painter.h"
#include "ui/graphics/Png.h"
#include "ui/system/FileSystem.h"

namespace csu::files {
namespace {

constexpr int kOk = 0;
constexpr int kDifferent = 1;
constexpr int kUsageOrInput = 2;

// Large enough for the JSON of the largest personal-function file.
constexpr size_t kMaxJsonSize = 64u << 20;
constexpr int kMaxScale = 16;

const char kMainHelp[] =
    "Usage: camsetui-files COMMAND [OPTIONS] [FILE...]\n"
    "Reads, compares, converts and plots camera settings files without a camera:\n"
    ".cps developing parameters, .pfd personal functions, .tcd tone curves and\n"
    ".wbd white-balance data.\n"
    "\n"
    "Commands:\n"
    "  show [--json] FILE...      print what the files hold\n"
    "  diff A B                   list what differs between two files of one kind\n"
    "  plot FILE.tcd [--channel RGB|R|G|B] [--scale N] -o OUT.png\n"
    "                             write the tone-curve plot as a PNG image\n"
    "  convert IN.json -o OUT     write a settings file from show --json output\n"
    "  help [COMMAND]             print this help or a command's\n"
    "\n"
    "Exit status: 0 success, 1 the files differ (diff), 2 usage or input error.\n";

const char kShowHelp[] =
    "Usage: camsetui-files show [--json] FILE...\n"
    "Prints what each settings file holds: a .cps file's contrast, sharpness and\n"
    "colour saturation with their level texts, a .tcd file's four points per\n"
    "channel, a .wbd file's 24 words, a .pfd file's functions with their states\n"
    "and values.\n"
    "\n"
    "  --json   print JSON instead (one object, or a list for several files), in\n"
    "           the form that convert reads; see docs/settings-files.md\n"
    "\n"
    "A file that cannot be read is named on stderr with the reason; the others\n"
    "are still shown and the exit status is 2.\n";

const char kDiffHelp[] =
    "Usage: camsetui-files diff A B\n"
    "Lists, one per line as \"item: value in A -> value in B\", every value, point,\n"
    "word or personal function that differs between two files of one kind.\n"
    "\n"
    "Exit status: 0 the files hold the same, 1 they differ, 2 usage or input\n"
    "error (also for files of two kinds).\n";

const char kPlotHelp[] =
    "Usage: camsetui-files plot FILE.tcd [--channel RGB|R|G|B] [--scale N] -o OUT.png\n"
    "Writes the 220 x 220 plot of a tone curve exactly as the tone-curve dialog\n"
    "paints it: grid, curves and control points.\n"
    "\n"
    "  --channel C   RGB (all three curves, the default), R, G or B\n"
    "  --scale N     enlarge every pixel to N x N (1 to 16, default 1)\n"
    "  -o OUT.png    the image to write (replaced atomically; never the input)\n";

const char kConvertHelp[] =
    "Usage: camsetui-files convert IN.json -o OUT\n"
    "Writes the settings file that IN.json describes, in the JSON form that\n"
    "show --json prints (docs/settings-files.md). OUT's extension must fit the\n"
    "JSON's kind: .cps, .pfd, .tcd or .wbd. Converting the output of show --json\n"
    "gives back the same bytes.\n"
    "\n"
    "  -o OUT   the file to write (replaced atomically; never the input)\n";

void Refuse(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "camsetui-files: %s: %s\n", path.c_str(), why.c_str());
}

int UsageError(const char* command, const std::string& why) {
  const std::string name = *command ? std::string(command) + " " : std::string();
  std::fprintf(stderr, "camsetui-files: %s%s\nTry 'camsetui-files %s--help'.\n",
               *command ? (std::string(command) + ": ").c_str() : "", why.c_str(), name.c_str());
  return kUsageOrInput;
}

int Help(const char* text) {
  std::fputs(text, stdout);
  return kOk;
}

// A command's arguments: its options with their values and its operands.
struct Arguments {
  bool help = false;
  bool json = false;
  std::optional<std::string> channel, scale, output;
  std::vector<std::string> operands;
  std::string error;
};

Arguments Parse(const std::vector<std::string>& args, bool takesJson, bool takesPlot,
                bool takesOutput) {
  Arguments a;
  bool operandsOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= args.size()) {
        a.error = arg + " needs a value";
        return;
      }
      into = args[++i];
    };
    if (operandsOnly || arg.empty() || arg[0] != '-' || arg == "-") {
      a.operands.push_back(arg);
    } else if (arg == "--") {
      operandsOnly = true;
    } else if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (takesJson && arg == "--json") {
      a.json = true;
    } else if (takesPlot && arg == "--channel") {
      value(a.channel);
    } else if (takesPlot && arg == "--scale") {
      value(a.scale);
    } else if (takesOutput && (arg == "-o" || arg == "--output")) {
      value(a.output);
    } else {
      a.error = "unknown option " + arg;
    }
    if (!a.error.empty()) break;
  }
  return a;
}

ReadResult Read(ui::FileSystem& files, const std::string& path) {
  ReadResult r = ReadSettingsFile(files, path);
  if (!r.file) Refuse(path, r.error);
  return r;
}

int Show(ui::FileSystem& files, const std::vector<std::string>& args) {
  const Arguments a = Parse(args, true, false, false);
  if (a.help) return Help(kShowHelp);
  if (!a.error.empty()) return UsageError("show", a.error);
  if (a.operands.empty()) return UsageError("show", "no file given");
  int status = kOk;
  Json list = Json::array();
  std::string text;
  for (const std::string& path : a.operands) {
    const ReadResult r = Read(files, path);
    if (!r.file) {
      status = kUsageOrInput;
      continue;
    }
    if (a.json) {
      Json j = {{"file", path}};
      j.update(ToJson(*r.file));
      list.push_back(std::move(j));
    } else {
      if (!text.empty()) text += "\n";
      text += path + ": " + DescriptionOf(r.file->kind) + "\n" + ShowText(*r.file);
    }
  }
  if (a.json && !list.empty()) {
    const Json& out = a.operands.size() == 1 ? list[0] : list;
    text = Dump(out);
  }
  std::fputs(text.c_str(), stdout);
  return status;
}

int Diff(ui::FileSystem& files, const std::vector<std::string>& args) {
  const Arguments a = Parse(args, false, false, false);
  if (a.help) return Help(kDiffHelp);
  if (!a.error.empty()) return UsageError("diff", a.error);
  if (a.operands.size() != 2) return UsageError("diff", "give exactly two files");
  const ReadResult left = Read(files, a.operands[0]);
  const ReadResult right = Read(files, a.operands[1]);
  if (!left.file || !right.file) return kUsageOrInput;
  if (left.file->kind != right.file->kind) {
    Refuse(a.operands[1], std::string("is ") + DescriptionOf(right.file->kind) + ", but " +
                              a.operands[0] + " is " + DescriptionOf(left.file->kind));
    return kUsageOrInput;
  }
  const std::vector<std::string> lines = Differences(*left.file, *right.file);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return lines.empty() ? kOk : kDifferent;
}

std::optional<PlotChannel> ChannelNamed(const std::string& name) {
  if (name == "RGB" || name == "rgb") return PlotChannel::Rgb;
  if (name == "R" || name == "r") return PlotChannel::Red;
  if (name == "G" || name == "g") return PlotChannel::Green;
  if (name == "B" || name == "b") return PlotChannel::Blue;
  return std::nullopt;
}

std::optional<int> ScaleNamed(const std::string& text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = 10 * n + (c - '0');
  }
  if (n < 1 || n > kMaxScale) return std::nullopt;
  return n;
}

int Plot(ui::FileSystem& files, const std::vector<std::string>& args) {
  const Arguments a = Parse(args, false, true, true);
  if (a.help) return Help(kPlotHelp);
  if (!a.error.empty()) return UsageError("plot", a.error);
  if (a.operands.size() != 1) return UsageError("plot", "give exactly one .tcd file");
  if (!a.output) return UsageError("plot", "no output file given (-o OUT.png)");
  const auto channel = ChannelNamed(a.channel.value_or("RGB"));
  if (!channel) return UsageError("plot", "--channel takes RGB, R, G or B");
  const auto scale = ScaleNamed(a.scale.value_or("1"));
  if (!scale) return UsageError("plot", "--scale takes a whole number from 1 to 16");
  const std::string& input = a.operands[0];
  if (!NameFitsKind(input, FileKind::ToneCurve)) {
    Refuse(input, "is not a tone-curve file (.tcd)");
    return kUsageOrInput;
  }
  if (SameFile(input, *a.output)) {
    Refuse(*a.output, "is the input file; the plot is never written over it");
    return kUsageOrInput;
  }
  const ReadResult r = Read(files, input);
  if (!r.file) return kUsageOrInput;

  const ui::Bitmap plot = DrawToneCurvePlot(r.file->curve, *channel);
  ui::Bitmap image(plot.Width() * *scale, plot.Height() * *scale);
  ui::Painter(image).DrawImage(plot, 0, 0, *scale);
  const std::vector<uint8_t> png = ui::EncodePng(image);
  if (png.empty()) {
    const std::string why = ui::PngUnavailable();
    Refuse(*a.output, why.empty() ? "cannot be written" : "cannot be written: " + why);
    return kUsageOrInput;
  }
  if (!ReplaceFileContents(files, *a.output, png)) {
    Refuse(*a.output, "cannot be written");
    return kUsageOrInput;
  }
  return kOk;
}

int Convert(ui::FileSystem& files, const std::vector<std::string>& args) {
  const Arguments a = Parse(args, false, false, true);
  if (a.help) return Help(kConvertHelp);
  if (!a.error.empty()) return UsageError("convert", a.error);
  if (a.operands.size() != 1) return UsageError("convert", "give exactly one JSON file");
  if (!a.output) return UsageError("convert", "no output file given (-o OUT)");
  const std::string& input = a.operands[0];
  const std::string& output = *a.output;
  if (SameFile(input, output)) {
    Refuse(output, "is the input file; the result is never written over it");
    return kUsageOrInput;
  }
  const auto size = files.FileSize(input);
  if (!size) {
    Refuse(input, files.Exists(input) ? "is not a regular file" : "does not exist");
    return kUsageOrInput;
  }
  if (*size > kMaxJsonSize) {
    Refuse(input, "is " + std::to_string(*size) + " bytes, more than the " +
                      std::to_string(kMaxJsonSize) + " bytes read as JSON");
    return kUsageOrInput;
  }
  const FileBytes bytes = ReadWholeFile(files, input, kMaxJsonSize);
  if (bytes.error != ErrorNumber::None) {
    Refuse(input, "cannot be read");
    return kUsageOrInput;
  }
  Json json;
  try {
    json = Json::parse(bytes.bytes.begin(), bytes.bytes.end());
  } catch (const Json::exception& e) {
    Refuse(input, std::string("is not valid JSON: ") + e.what());
    return kUsageOrInput;
  }
  const FromJsonResult r = FromJson(json);
  if (!r.file) {
    Refuse(input, r.error);
    return kUsageOrInput;
  }
  if (!NameFitsKind(output, r.file->kind)) {
    Refuse(output, std::string("does not end in .") + ExtensionOf(r.file->kind) + ", which " +
                       DescriptionOf(r.file->kind) + " needs (" + input + " describes one)");
    return kUsageOrInput;
  }
  const std::string failure = WriteSettingsFile(files, output, *r.file);
  if (!failure.empty()) {
    Refuse(output, failure);
    return kUsageOrInput;
  }
  return kOk;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fputs(kMainHelp, stderr);
    return kUsageOrInput;
  }
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  ui::RealFileSystem files;
  if (command == "show") return Show(files, rest);
  if (command == "diff") return Diff(files, rest);
  if (command == "plot") return Plot(files, rest);
  if (command == "convert") return Convert(files, rest);
  if (command == "--help" || command == "-h") return Help(kMainHelp);
  if (command == "help") {
    if (rest.empty()) return Help(kMainHelp);
    if (rest[0] == "show") return Help(kShowHelp);
    if (rest[0] == "diff") return Help(kDiffHelp);
    if (rest[0] == "plot") return Help(kPlotHelp);
    if (rest[0] == "convert") return Help(kConvertHelp);
    return UsageError("help", "no command " + rest[0]);
  }
  return UsageError("", "unknown command " + command);
}

}  // namespace
}  // namespace csu::files

int main(int argc, char** argv) {
  // The level texts and the summary's pieces come from the string table.
  csu::RegisterParameterModelResources();
  csu::RegisterPersonalFunctionModelResources();
  return csu::files::Run(std::vector<std::string>(argv + 1, argv + argc));
}
