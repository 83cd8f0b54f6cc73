// camsetui-files' whole command line, run in memory: the input is the
// arguments, each ended by a NUL byte, and after a second NUL what standard
// input holds. The file system holds one file of each kind, the JSON of one
// and a text file, for the commands to read and write over. Whatever the
// command line, the status is 0, 1 or 2, every message is printable text,
// and a settings file that convert writes is one its reader takes.
#include <string>
#include <vector>

#include "FilesToolSamples.h"
#include "FuzzCheck.h"
#include "tools/camsetui-files/FilesTool.h"
#include "tools/camsetui-files/SettingsFile.h"
#include "tools/camsetui-files/SettingsJson.h"
#include "tools/camsetui-files/TextSafety.h"
#include "ui/testing/MemoryFileSystem.h"

namespace {

// Plots enlarged more than twice take long and reach no other code.
bool LargePlot(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string value;
    if (args[i] == "--scale" && i + 1 < args.size()) value = args[i + 1];
    if (args[i].starts_with("--scale=")) value = args[i].substr(8);
    if (!value.empty() && value.size() <= 2 &&
        value.find_first_not_of("0123456789") == value.npos && std::stoi(value) > 2)
      return true;
  }
  return false;
}

// The file a convert command line writes (the last -o), or empty.
std::string ConvertOutput(const std::vector<std::string>& args) {
  size_t i = 0;
  while (i < args.size() && (args[i] == "-q" || args[i] == "--quiet")) ++i;
  if (i >= args.size() || args[i] != "convert") return {};
  std::string output;
  for (++i; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "-h" || args[i] == "--help") return {};  // help, and nothing written
    if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size())
      output = args[++i];
    else if (args[i].starts_with("--output="))
      output = args[i].substr(9);
  }
  return output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  fuzzing::RegisterToolStrings();
  static const auto samples = fuzzing::SampleFiles();
  static const std::string json =
      files::Dump(files::ToJson(fuzzing::SampleOf(FileKind::PersonalFunctionsKind4)));

  std::vector<std::string> args;
  std::vector<uint8_t> input;
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) continue;
    args.emplace_back(reinterpret_cast<const char*>(data) + start, i - start);
    start = i + 1;
    if (start < size && data[start] == 0) {
      input.assign(data + start + 1, data + size);
      break;
    }
  }
  if (args.size() > 16 || LargePlot(args)) return 0;

  ui::MemoryFileSystem fs;
  for (const auto& [name, bytes] : samples) fs.AddFile(name, bytes);
  fs.AddFile("in.json", std::vector<uint8_t>(json.begin(), json.end()));
  fs.AddFile("notes.txt", {'h', 'i', '\n'});
  files::MemoryConsole console(fs, std::move(input));
  const int status = files::RunFilesTool(args, console);
  FUZZ_CHECK(status >= 0 && status <= 2);
  for (char c : console.error)
    FUZZ_CHECK(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F));
  FUZZ_CHECK(files::ValidUtf8(console.error) == console.error);

  if (status == 0) {
    const std::string written = ConvertOutput(args);
    if (!written.empty() && written != "-")
      FUZZ_CHECK(files::ReadSettingsFile(fs, written).file.has_value());
  }
  return 0;
}
