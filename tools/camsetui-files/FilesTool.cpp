/*
 * Runs the commands show, diff, plot and convert on settings files, from the argument list to the
 * exit status. Run reads the options before the command, Parse those after it, and one Tool then
 * does the work through the Console it is given. A fault in one file is reported by Refuse and
 * turns into a false or empty result that ends in kExitFailure, while a failed write to standard
 * output is thrown as OutputFailed and ends the whole run in RunFilesTool. Commands check
 * arguments and names before they load anything, and write output only once it is completely
 * encoded or formatted.
 */
#include "FilesTool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "InputFileSystem.h"
#include "JsonReader.h"
#include "PlotImage.h"
#include "SettingsFile.h"
#include "SettingsJson.h"
#include "SettingsText.h"
#include "TextSafety.h"
#include "ToolHelp.h"
#include "files/SettingsFileIo.h"
#include "parameters/model/ToneCurvePlot.h"
#include "ui/graphics/Painter.h"
#include "ui/system/FileReplace.h"
#include "ui/system/FileSystem.h"

#ifndef CAMSETUI_VERSION
// Has to be a string literal, because Run joins it to the program's name by literal concatenation.
#define CAMSETUI_VERSION "unknown"
#endif

namespace csu::files {
namespace {

// Large enough for the JSON of the largest personal-function file.
constexpr size_t kMaxJsonSize = 64u << 20;
// The usage message in Plot spells this limit out as 16, and ScaleNamed reads two digits at most,
// so a change here has to reach both.
constexpr int kMaxScale = 16;
// As an operand this means standard input, as the value of -o standard output.
const std::string kStdio = "-";

// Standard output failed (or its reader went away): the command stops.
struct OutputFailed {
  // The errno value from WriteOutput; RunFilesTool reads it to tell a reader that went away from a
  // real failure.
  int error;
};

// Throwing spares the commands a check after each write, and keeps a show of many files from going
// on once nobody can receive the output.
void WriteOrThrow(Console& console, std::string_view bytes) {
  if (const int error = console.WriteOutput(bytes)) throw OutputFailed{error};
}

// Reports a wrong call even with -q, unlike Refuse. For "show" the hint becomes "Try
// 'camsetui-files show --help'"; without a command both the prefix and the name in the hint are
// left out.
int Usage(Console& console, std::string_view command, const std::string& why) {
  const std::string prefix = command.empty() ? std::string() : std::string(command) + ": ";
  const std::string name = command.empty() ? std::string() : std::string(command) + " ";
  console.WriteError("camsetui-files: " + prefix + Printable(why) + "\nTry 'camsetui-files " +
                     name + "--help'.\n");
  return kExitFailure;
}

// A command's options with their values, and its operands.
struct Arguments {
  bool help = false;
  bool quiet = false;
  bool json = false;
  bool jsonLines = false;
  // An empty optional means that the option was not given, which lets each command choose its own
  // default or insist on a value.
  std::optional<std::string> kind, channel, scale, format, output;
  std::vector<std::string> operands;
  std::string error;
};

// Which options a command takes beside -h and -q.
struct Takes {
  bool json = false;
  bool kind = false;
  bool plot = false;
  bool output = false;
};

// Sorts the arguments after the command into options and operands, which may be mixed in any
// order. It writes nothing itself: a fault is left in `error` for Run to report.
Arguments Parse(const std::vector<std::string>& args, Takes takes) {
  Arguments a;
  bool operandsOnly = false;
  // The first fault ends the loop, so it is the one reported and arguments after it are not looked
  // at.
  for (size_t i = 0; i < args.size() && a.error.empty(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are operands, not options. After "--" everything is, so
    // "show -- -x.tcd" reads a file called "-x.tcd".
    if (operandsOnly || arg.empty() || arg[0] != '-' || arg == kStdio) {
      a.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      operandsOnly = true;
      continue;
    }
    // "--name=value" as well as "--name value".
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // Only long options are split, and at the first "=": "--output=a=b.png" gives the value
    // "a=b.png", while "-o=x" stays whole and is refused as unknown.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    auto flag = [&](bool& into) {
      if (inlineValue)
        a.error = name + " takes no value";
      else
        into = true;
    };
    // Takes the text after "=" if there is one, else the next argument, and moves `i` past it.
    // That argument may begin with a dash, which is what makes "-o -" work. When an option is
    // repeated the last value wins.
    auto value = [&](std::optional<std::string>& into) {
      if (inlineValue) {
        into = *inlineValue;
      } else if (i + 1 < args.size()) {
        into = args[++i];
      } else {
        a.error = name + " needs a value";
      }
    };
    if (name == "--help" || name == "-h") {
      flag(a.help);
    } else if (name == "--quiet" || name == "-q") {
      flag(a.quiet);
    } else if (takes.json && name == "--json") {
      flag(a.json);
    } else if (takes.json && name == "--json-lines") {
      flag(a.jsonLines);
    } else if (takes.kind && name == "--kind") {
      value(a.kind);
      // Checked at once, so that the commands can pass the kind on knowing that it is one of the
      // four names.
      if (a.kind && !IsKindName(*a.kind)) a.error = "--kind takes cps, pfd, tcd or wbd";
    } else if (takes.plot && name == "--channel") {
      value(a.channel);
    } else if (takes.plot && name == "--scale") {
      value(a.scale);
    } else if (takes.plot && name == "--format") {
      value(a.format);
    } else if (takes.output && (name == "-o" || name == "--output")) {
      value(a.output);
    } else {
      // An option known to another command but not enabled in `takes` ends up here as well, such
      // as --scale given to show.
      a.error = "unknown option " + arg;
    }
  }
  return a;
}

std::optional<PlotChannel> ChannelNamed(const std::string& name) {
  if (name == "RGB" || name == "rgb") return PlotChannel::Rgb;
  if (name == "R" || name == "r") return PlotChannel::Red;
  if (name == "G" || name == "g") return PlotChannel::Green;
  if (name == "B" || name == "b") return PlotChannel::Blue;
  return std::nullopt;
}

// Accepts 1 to kMaxScale in one or two digits, so the sum cannot overflow. "16" goes through 1 to
// 10 * 1 + 6 = 16; "0", "17", "+2" and "100" are refused.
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

// The extension of a settings-file name ("tcd"), or empty.
std::string KindOfName(const std::string& path) {
  if (!HasSettingsExtension(path)) return {};
  std::string ext = path.substr(path.rfind('.') + 1);
  // Setting bit 0x20 turns ASCII capitals into small letters, so "TCD" and "tcd" name the same
  // kind. This relies on the check above having let only settings extensions through.
  for (char& c : ext) c = static_cast<char>(c | 0x20);
  return ext;
}

// What standard input may hold of a settings file: as much as the largest
// kind's reader takes.
size_t LargestSettingsFile() {
  size_t largest = 0;
  // Both sizes of a kind are compared, so one whose maximumSize is below its minimumSize still
  // gets room for the minimum.
  for (const SettingsFileKind& kind : SettingsFileKinds())
    largest = std::max({largest, kind.minimumSize, kind.maximumSize});
  return largest;
}

std::string Bytes(size_t n) {
  return std::to_string(n) + " bytes";
}

// One command's run over the console.
class Tool {
 public:
  Tool(Console& console, bool quiet) : console_(console), quiet_(quiet) {}

  int Show(const Arguments& a);
  int Diff(const Arguments& a);
  int Plot(const Arguments& a);
  int Convert(const Arguments& a);

 private:
  // A report for the user: nothing of it with -q.
  void Out(std::string_view text) {
    if (!quiet_) WriteOrThrow(console_, text);
  }
  // The output asked for with -o -: written with -q too.
  void Data(std::span<const uint8_t> bytes) {
    WriteOrThrow(console_,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // Only reports; the caller still has to return the failure. Under -q the exit status is then all
  // that tells of it. Both texts pass through Printable, since names and reasons can carry text
  // from outside the program.
  void Refuse(const std::string& name, const std::string& why) {
    if (!quiet_)
      console_.WriteError("camsetui-files: " + Printable(name) + ": " + Printable(why) + "\n");
  }

  // Runs one file's work; whatever it throws is that file's refusal.
  template <typename Work>
  bool Guarded(const std::string& name, Work work) {
    // Keeps one file's failure from ending the command, so that show can go on to its next
    // operand. `work` returns whether it succeeded, and an exception counts as false once it has
    // been reported.
    try {
      return work();
    } catch (const OutputFailed&) {
      // A broken output concerns the whole command and not this file, so it goes on up to
      // RunFilesTool.
      throw;
    } catch (const std::bad_alloc&) {
      Refuse(name, "does not fit into memory");
    } catch (const std::exception& e) {
      Refuse(name, std::string("cannot be handled: ") + e.what());
    }
    return false;
  }

  std::optional<std::vector<uint8_t>> StandardInput(size_t limit, const std::string& tooLarge,
                                                    const std::string& example);
  std::optional<SettingsFile> Load(const std::string& name, const std::string& kind,
                                   const std::string& example);
  std::optional<std::vector<uint8_t>> JsonBytes(const std::string& input);
  std::optional<SettingsFile> JsonFile(const std::string& input);
  bool StandardOutputTakesBytes(const char* what);

  Console& console_;
  bool quiet_;
  // Shared by all operands of the command, because standard input can be consumed only once.
  bool inputUsed_ = false;
};

// Reads standard input whole, or reports why not and returns nothing. `limit` is the largest size
// accepted; `tooLarge` finishes the sentence about exceeding it, and `example` is a command line
// to show when nothing was piped in.
std::optional<std::vector<uint8_t>> Tool::StandardInput(size_t limit, const std::string& tooLarge,
                                                        const std::string& example) {
  if (inputUsed_) {
    Refuse(kStdio, "standard input can be read only once");
    return std::nullopt;
  }
  // Set before anything can go wrong, so in "show --kind tcd - -" the second "-" is refused
  // whether or not the first one succeeded.
  inputUsed_ = true;
  // Without this check the program would sit waiting for someone to type a binary file.
  if (console_.InputIsTerminal()) {
    Refuse(kStdio, "standard input is a terminal; pipe or redirect a file into it: " + example);
    return std::nullopt;
  }
  InputRead r = console_.ReadInput(limit);
  // Comes before `more` and the bytes, because a failed read can leave part of the input in the
  // result.
  if (r.error) {
    Refuse(kStdio, std::string("cannot be read: ") + std::strerror(r.error));
    return std::nullopt;
  }
  if (r.more) {
    Refuse(kStdio, "holds more than " + Bytes(limit) + ", " + tooLarge);
    return std::nullopt;
  }
  return std::move(r.bytes);
}

// Reads one settings file from its name or from standard input. An empty result has already been
// reported, so callers only pass the failure on.
std::optional<SettingsFile> Tool::Load(const std::string& name, const std::string& kind,
                                       const std::string& example) {
  ReadResult r;
  if (name == kStdio) {
    // Standard input has no extension to tell its kind. Diff can end up here too, when the other
    // file's name gives no kind either.
    if (kind.empty()) {
      Refuse(name, "give --kind cps, pfd, tcd or wbd to say what standard input holds");
      return std::nullopt;
    }
    auto bytes = StandardInput(LargestSettingsFile(), "more than any settings file holds", example);
    if (!bytes) return std::nullopt;
    // Wrapping the bytes as a file system sends them through the same reader, and so the same
    // checks, as a file on disk.
    InputFileSystem input(name, std::move(*bytes));
    r = ReadSettingsFile(input, name, kind);
  } else {
    r = ReadSettingsFile(console_.Files(), name, kind);
  }
  if (!r.file) Refuse(name, r.error);
  return std::move(r.file);
}

// Keeps binary output off a terminal. `what` names the output in the message, and false means that
// the refusal has been reported.
bool Tool::StandardOutputTakesBytes(const char* what) {
  if (!console_.OutputIsTerminal()) return true;
  Refuse(kStdio, std::string("standard output is a terminal; send ") + what +
                     " to a file or a pipe instead (-o - > FILE)");
  return false;
}

// Handles the operands one by one; a file that fails is reported and makes the exit status a
// failure, but the others are still shown.
int Tool::Show(const Arguments& a) {
  if (a.operands.empty()) return Usage(console_, "show", "no file given (- reads standard input)");
  const std::string kind = a.kind.value_or("");
  const bool lines = a.jsonLines;
  // When both JSON options are given, --json-lines wins.
  const bool list = a.json && !lines;
  int status = kExitOk;
  // Counts the files printed, not those tried, because the separators depend on it. With --json, a
  // good, a bad and a good file give "[", the first object, a comma, the second object and "]",
  // without a gap for the bad one.
  size_t shown = 0;
  for (const std::string& path : a.operands) {
    const bool ok = Guarded(path, [&] {
      const auto file = Load(path, kind, "camsetui-files show --kind tcd - < curve.tcd");
      if (!file) return false;
      if (lines || list) {
        // A path can hold any bytes, but JSON text has to be valid UTF-8.
        Json j = {{"file", ValidUtf8(path)}};
        j.update(ToJson(*file));
        if (lines)
          Out(DumpLine(j));
        else
          Out((shown ? ",\n  " : "[\n  ") + DumpNested(j, 1));
      } else {
        Out((shown ? "\n" : "") + Printable(path) + ": " + DescriptionOf(file->kind) + "\n" +
            ShowText(*file));
      }
      ++shown;
      return true;
    });
    if (!ok) status = kExitFailure;
  }
  // Always a list, empty too, so that a reader needs no case for one file.
  if (list) Out(shown ? "\n]\n" : "[]\n");
  return status;
}

// The exit status carries the answer: kExitOk for no differences, kExitDifferent for some,
// kExitFailure when the files could not be compared.
int Tool::Diff(const Arguments& a) {
  if (a.operands.size() != 2) return Usage(console_, "diff", "give exactly two files");
  const std::string& leftName = a.operands[0];
  const std::string& rightName = a.operands[1];
  if (leftName == kStdio && rightName == kStdio)
    return Usage(console_, "diff", "only one of the two files can be standard input");
  // Standard input is read as the other file's kind unless --kind says otherwise.
  auto kindFor = [&](const std::string& name, const std::string& other) {
    // An explicit --kind applies to both files, named ones included. Otherwise "diff - b.tcd"
    // reads standard input as "tcd", and an empty kind goes along with a named file.
    if (a.kind) return *a.kind;
    return name == kStdio ? KindOfName(other) : std::string();
  };
  const char* example = "camsetui-files diff - b.tcd < a.tcd";
  std::optional<SettingsFile> left, right;
  // The result is left unused so that the second file is tried as well and both refusals are
  // reported; the test of `left` and `right` below decides.
  Guarded(leftName, [&] {
    left = Load(leftName, kindFor(leftName, rightName), example);
    return left.has_value();
  });
  Guarded(rightName, [&] {
    right = Load(rightName, kindFor(rightName, leftName), example);
    return right.has_value();
  });
  if (!left || !right) return kExitFailure;
  // Two files of different kinds have no common fields to compare, so Differences is called only
  // with two of the same kind.
  if (left->kind != right->kind) {
    Refuse(rightName, std::string("is ") + DescriptionOf(right->kind) + ", but " + leftName +
                          " is " + DescriptionOf(left->kind));
    return kExitFailure;
  }
  std::vector<std::string> lines;
  if (!Guarded(leftName, [&] {
        lines = Differences(*left, *right);
        return true;
      }))
    return kExitFailure;
  std::string text;
  for (const std::string& line : lines) text += Printable(line) + "\n";
  // With -q nothing is printed, but the exit status below still tells whether the files differ.
  Out(text);
  return lines.empty() ? kExitOk : kExitDifferent;
}

// Draws one tone curve as an image. Arguments and names are checked before the input is read, and
// the output is replaced only after the image has been encoded, so an earlier failure leaves an
// existing file as it was.
int Tool::Plot(const Arguments& a) {
  if (a.operands.size() != 1) return Usage(console_, "plot", "give exactly one .tcd file");
  if (!a.output)
    return Usage(console_, "plot", "no output given (-o OUT.png, or -o - for standard output)");
  const auto channel = ChannelNamed(a.channel.value_or("RGB"));
  if (!channel) return Usage(console_, "plot", "--channel takes RGB, R, G or B");
  const auto scale = ScaleNamed(a.scale.value_or("1"));
  if (!scale) return Usage(console_, "plot", "--scale takes a whole number from 1 to 16");
  // The dot turns the kind into something that looks like a file name, so "tcd" is tested as
  // ".tcd" by the same rule as real names.
  if (a.kind && !NameFitsKind("." + *a.kind, FileKind::ToneCurve))
    return Usage(console_, "plot", "plot reads tone-curve files only (--kind tcd)");
  std::optional<ImageFormat> format;
  if (a.format) {
    format = ImageFormatNamed(*a.format);
    if (!format) return Usage(console_, "plot", "--format takes png, ppm or pam");
  }
  const std::string& input = a.operands[0];
  const std::string& output = *a.output;

  if (output == kStdio) {
    // Standard output has no name to take a format from, so PNG is the default.
    if (!format) format = ImageFormat::Png;
    if (!StandardOutputTakesBytes("the image")) return kExitFailure;
  } else {
    // Refused even with --format, so an image never ends up under a settings-file name.
    if (HasSettingsExtension(output)) {
      Refuse(output,
             std::string("is a settings-file name; plot writes only images: ") + kImageFormatList);
      return kExitFailure;
    }
    // The name and --format have to agree when both give a format: "--format png -o out.ppm" is
    // refused. With an extension that stands for no format, --format alone decides.
    const auto byName = ImageFormatOfName(output);
    if (format && byName && *format != *byName)
      return Usage(console_, "plot",
                   std::string("--format ") + *a.format + " does not fit the name " + output);
    if (!format && !byName) {
      Refuse(output, std::string("has no extension of a format plot writes: ") + kImageFormatList +
                         " (or say which with --format)");
      return kExitFailure;
    }
    if (!format) format = byName;
    // Comparing the names as text would miss a link that leads back to the input.
    if (input != kStdio && console_.SameFile(input, output)) {
      Refuse(output, "is the input file; the plot is never written over it");
      return kExitFailure;
    }
  }
  // Giving --kind skips this test, so a tone curve under another extension can still be plotted.
  // By now the kind can only be the tone-curve one.
  if (input != kStdio && !a.kind && !NameFitsKind(input, FileKind::ToneCurve)) {
    Refuse(input, "is not a tone-curve file (.tcd)");
    return kExitFailure;
  }
  const bool ok = Guarded(input, [&] {
    const auto file = Load(input, "tcd", "camsetui-files plot - -o curve.png < curve.tcd");
    if (!file) return false;
    // An existing output with an image name may still hold settings, so its content is tried as
    // each of the four kinds, and one successful read is enough to refuse. A file that reads as
    // none of them is replaced.
    if (output != kStdio && console_.Files().Exists(output)) {
      for (const char* kind : {"cps", "tcd", "wbd", "pfd"}) {
        if (ReadSettingsFile(console_.Files(), output, kind).file) {
          Refuse(output, std::string("holds a settings file (it reads as .") + kind +
                             "); plot never writes over one");
          return false;
        }
      }
    }
    const ui::Bitmap plot = DrawToneCurvePlot(file->curve, *channel);
    // Each pixel of the plot becomes a block of scale by scale pixels, so at scale 3 the image is
    // three times as wide and as high.
    ui::Bitmap image(plot.Width() * *scale, plot.Height() * *scale);
    ui::Painter(image).DrawImage(plot, 0, 0, *scale);
    const EncodedImage encoded = EncodeImage(image, *format);
    if (!encoded.error.empty()) {
      Refuse(output, "cannot be written: " + encoded.error);
      return false;
    }
    if (output == kStdio) {
      Data(encoded.bytes);
      return true;
    }
    if (int error = 0; !ReplaceFileContents(console_.Files(), output, encoded.bytes, error)) {
      Refuse(output, "cannot be written: " + ui::WriteFailureReason(error));
      return false;
    }
    return true;
  });
  return ok ? kExitOk : kExitFailure;
}

// Fetches the JSON text from standard input or a file, with the same upper limit for both.
std::optional<std::vector<uint8_t>> Tool::JsonBytes(const std::string& input) {
  if (input == kStdio)
    return StandardInput(kMaxJsonSize, "more than is read as JSON",
                         "camsetui-files convert - -o curve.tcd < curve.json");
  ui::FileSystem& files = console_.Files();
  const auto size = files.FileSize(input);
  if (!size) {
    Refuse(input, WhyNoFile(files, input));
    return std::nullopt;
  }
  // Tested before reading, so an oversized file is refused without being loaded. The limit is
  // passed to the read as well, since the file can grow in between.
  if (*size > kMaxJsonSize) {
    Refuse(input,
           "is " + Bytes(*size) + ", more than the " + Bytes(kMaxJsonSize) + " read as JSON");
    return std::nullopt;
  }
  FileBytes bytes = ReadWholeFile(files, input, kMaxJsonSize);
  if (bytes.error != ErrorNumber::None) {
    Refuse(input, Unreadable(bytes));
    return std::nullopt;
  }
  return std::move(bytes.bytes);
}

// Turns JSON text into a settings file in three steps: fetch, parse and interpret. Each step
// reports its own failure, and the caller gets an empty result.
std::optional<SettingsFile> Tool::JsonFile(const std::string& input) {
  const auto bytes = JsonBytes(input);
  if (!bytes) return std::nullopt;
  JsonParse parsed =
      ParseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!parsed.value) {
    Refuse(input, Describe(parsed.fault));
    return std::nullopt;
  }
  // show --json prints a list; one of its objects is one file.
  const Json* object = &*parsed.value;
  if (object->is_array()) {
    // A list is accepted only with exactly one object. An empty list is refused here too, as there
    // would be no element to take below.
    if (object->size() != 1) {
      Refuse(input, "holds a list of " + std::to_string(object->size()) +
                        " objects; convert writes one file from one object (one of them: "
                        "jq '.[0]')");
      return std::nullopt;
    }
    object = &(*object)[0];
  }
  FromJsonResult r = FromJson(*object);
  if (!r.file) Refuse(input, r.error);
  return std::move(r.file);
}

// Writes the settings file that a JSON object describes. The kind comes from the JSON, so whether
// the output's name fits can be judged only after parsing.
int Tool::Convert(const Arguments& a) {
  if (a.operands.size() != 1) return Usage(console_, "convert", "give exactly one JSON file");
  if (!a.output)
    return Usage(console_, "convert", "no output given (-o OUT, or -o - for standard output)");
  const std::string& input = a.operands[0];
  const std::string& output = *a.output;
  if (input != kStdio && output != kStdio && console_.SameFile(input, output)) {
    Refuse(output, "is the input file; the result is never written over it");
    return kExitFailure;
  }
  if (output == kStdio && !StandardOutputTakesBytes("the settings file")) return kExitFailure;
  const bool ok = Guarded(input, [&] {
    const auto file = JsonFile(input);
    if (!file) return false;
    if (output == kStdio) {
      const std::string refusal = WriteRefusal(*file);
      // An empty optional stands for two cases here, a refusal or a failed encoding, and the
      // message below tells them apart by `refusal`. The bytes are complete before the first one
      // is written.
      const auto bytes = refusal.empty() ? EncodeSettingsFile(*file) : std::nullopt;
      if (!bytes) {
        Refuse(output, refusal.empty() ? "cannot be encoded" : refusal);
        return false;
      }
      Data(*bytes);
      return true;
    }
    // Only named outputs need this; standard output has no extension to disagree with the kind.
    if (!NameFitsKind(output, file->kind)) {
      Refuse(output, std::string("does not end in .") + ExtensionOf(file->kind) + ", which " +
                         DescriptionOf(file->kind) + " needs (" + input + " describes one)");
      return false;
    }
    // An empty string means success, anything else is the reason for the failure.
    const std::string failure = WriteSettingsFile(console_.Files(), output, *file);
    if (!failure.empty()) {
      Refuse(output, failure);
      return false;
    }
    return true;
  });
  return ok ? kExitOk : kExitFailure;
}

// Reads the options before the command, finds the command and hands it the rest. Failures to write
// are thrown, so it has to be called through RunFilesTool.
int Run(const std::vector<std::string>& args, Console& console) {
  bool quiet = false;
  size_t at = 0;
  // Stops at the first argument that is not an option, which is the command. --version and --help
  // act as soon as they are met, so what follows them is not checked.
  for (; at < args.size(); ++at) {
    const std::string& arg = args[at];
    if (arg == "-q" || arg == "--quiet") {
      quiet = true;
    } else if (arg == "--version") {
      WriteOrThrow(console, "camsetui-files " CAMSETUI_VERSION "\n");
      return kExitOk;
    } else if (arg == "-h" || arg == "--help") {
      WriteOrThrow(console, HelpFor(""));
      return kExitOk;
    } else if (arg.starts_with("-") && arg != kStdio) {
      return Usage(console, "", "unknown option " + arg);
    } else {
      break;
    }
  }
  if (at == args.size()) {
    // Called without a command, the help goes to standard error with a failure status, so a script
    // does not take it for output; when asked for, it goes to standard output.
    console.WriteError(HelpFor(""));
    return kExitFailure;
  }
  const std::string& command = args[at];
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                      args.end());
  if (command == "help") {
    const char* text = HelpFor(rest.empty() ? "" : rest[0]);
    if (!text) return Usage(console, "help", "no command " + rest[0]);
    WriteOrThrow(console, text);
    return kExitOk;
  }
  // HelpFor doubles as the list of known commands, giving null for others. The empty name needs
  // its own test because it stands for the general help.
  if (command.empty() || !HelpFor(command)) return Usage(console, "", "unknown command " + command);
  Takes takes;
  takes.json = command == "show";
  // The JSON already says which kind it describes, so convert takes no --kind.
  takes.kind = command != "convert";
  takes.plot = command == "plot";
  takes.output = command == "plot" || command == "convert";
  const Arguments a = Parse(rest, takes);
  // Help comes before a parse error: "show --help --bad" prints the help. In "show --bad --help"
  // the parsing ends at --bad, so the error is reported.
  if (a.help) {
    WriteOrThrow(console, HelpFor(command));
    return kExitOk;
  }
  if (!a.error.empty()) return Usage(console, command, a.error);
  // -q counts both before and after the command.
  Tool tool(console, quiet || a.quiet);
  if (command == "show") return tool.Show(a);
  if (command == "diff") return tool.Diff(a);
  if (command == "plot") return tool.Plot(a);
  // Any other command that HelpFor knows would run as convert, so a new command needs its own line
  // above this one.
  return tool.Convert(a);
}

}  // namespace

// The outer boundary of the tool: it turns any exception into a message and an exit status. After
// EPIPE no message is written, but the status is still kExitFailure.
int RunFilesTool(const std::vector<std::string>& args, Console& console) {
  try {
    return Run(args, console);
  } catch (const OutputFailed& failed) {
    // A reader that went away (head, a closed pager) is no error to report.
    if (failed.error != EPIPE)
      console.WriteError(std::string("camsetui-files: standard output: ") +
                         std::strerror(failed.error) + "\n");
  } catch (const std::bad_alloc&) {
    console.WriteError("camsetui-files: out of memory\n");
  } catch (const std::exception& e) {
    console.WriteError("camsetui-files: " + Printable(e.what()) + "\n");
  } catch (...) {
    console.WriteError("camsetui-files: failed\n");
  }
  return kExitFailure;
}

}  // namespace csu::files
