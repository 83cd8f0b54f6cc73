// Writes a seed corpus of valid inputs for every fuzz target, one folder per
// target, made with the same encoders that the library saves with.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CacheSamples.h"
#include "FilesToolSamples.h"
#include "SampleData.h"
#include "camera/ByteOrder.h"
#include "parameters/model/ParameterSetFile.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionFile.h"
#include "personal/model/PersonalFunctionRecord.h"
#include "tools/camsetui-files/SettingsFile.h"
#include "tools/camsetui-files/SettingsJson.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/testing/MemoryFileSystem.h"

namespace fs = std::filesystem;
using namespace csu;

namespace {

void Write(const fs::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

template <typename Array>
std::vector<uint8_t> Bytes(const Array& a) {
  return std::vector<uint8_t>(a.begin(), a.end());
}

std::vector<uint8_t> WordsFile(uint32_t first, int wordsAfter, uint32_t salt) {
  std::vector<uint8_t> b(4 + 4 * static_cast<size_t>(wordsAfter));
  bytes::StoreU32BE(b, 0, first);
  for (int i = 0; i < wordsAfter; ++i)
    bytes::StoreU32BE(b, 4 + 4 * static_cast<size_t>(i), salt * (i + 1) * 2731u);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];

  PersonalFunctionValues values;
  ApplyDefaults(values);
  values.setState(4, FunctionState::Checked);
  values.setState(25, FunctionState::Grey);
  Write(root / "pfd_values", "defaults.pfd", Bytes(EncodeValuesFile(values)));
  Write(root / "pfd_values", "record.bin", Bytes(PackRecord(values)));

  for (bool foreign : {false, true}) {
    const auto data = fuzzing::CameraData(foreign);
    const std::string name = foreign ? "foreign" : "plain";
    Write(root / "pfd_data", name + ".pfd",
          EncodeDataFile(PersonalFunctionData::MakeData(data)).image);
    Write(root / "camera_data", name + ".bin", data);
  }
  Write(root / "pfd_data", "empty.pfd",
        EncodeDataFile(PersonalFunctionData::MakeData({0, 0})).image);

  Write(root / "cps", "low-normal-high.cps", Bytes(EncodeParameterSetFile({-1, 0, 1})));
  Write(root / "cps", "wide.cps", Bytes(EncodeParameterSetFile({5, -7, 32767})));

  Write(root / "tcd", "curve.tcd", WordsFile(1, 24, 1));
  Write(root / "tcd", "diagonal.tcd", [] {
    std::vector<uint8_t> b(100);
    bytes::StoreU32BE(b, 0, 1);
    const uint32_t p[8] = {16384, 16384, 32768, 32768, 49152, 49152, 57344, 57344};
    for (int i = 0; i < 24; ++i) bytes::StoreU32BE(b, 4 + 4 * static_cast<size_t>(i), p[i % 8]);
    return b;
  }());
  Write(root / "wbd", "slot.wbd", WordsFile(1, 24, 3));
  Write(root / "wbd", "long.wbd", WordsFile(1, 29, 5));

  std::vector<uint8_t> volumes(4);
  bytes::StoreU32LE(volumes, 0, 2);
  for (const char* name : {"CF", "SD card"}) {
    const size_t at = volumes.size();
    volumes.resize(at + 12);
    bytes::StoreU32LE(volumes, at + 4, 1000);
    bytes::StoreU32LE(volumes, at + 8, 400);
    volumes.insert(volumes.end(), name, name + std::char_traits<char>::length(name) + 1);
  }
  // Parsed as it stands (first byte even) ...
  std::vector<uint8_t> direct = {0};
  direct.insert(direct.end(), volumes.begin(), volumes.end());
  Write(root / "volume_list", "two.bin", direct);
  // ... and written through the stream as a host would: one write of it all.
  std::vector<uint8_t> script = {1, 0, static_cast<uint8_t>(volumes.size())};
  script.insert(script.end(), volumes.begin(), volumes.end());
  Write(root / "volume_list", "written.bin", script);

  // The cache files: a glyph file of the text a dialog draws, without the
  // header that the target puts before it, and a memo of the font file.
  {
    const fs::path cache =
        fs::temp_directory_path() / ("camsetui-seeds-" + std::to_string(getpid()));
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string& fontFile = fuzzing::CacheFuzzFontFile();
    const auto font = ui::Font::OpenFile(fontFile, {});
    for (int scale : {1, 2})
      font->TextWidth("Camera Settings: OK Cancel Apply \u00D8\u03A9", scale);
    font->Ascent(1);
    font->Ascent(2);
    font->KeepGlyphs();
    std::ifstream in(ui::GlyphFilePath(fontFile), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    // Magic and version, then the FreeType library and the key, each after its length.
    std::size_t at = 12;
    for (int field = 0; field < 2 && at + 4 <= file.size(); ++field) {
      uint32_t length = 0;
      std::memcpy(&length, file.data() + at, 4);
      at += 4 + length;
    }
    if (at <= file.size()) {
      std::vector<uint8_t> seed = {0};
      seed.insert(seed.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
      Write(root / "caches", "glyphs.bin", seed);
    }
    fuzzing::FixCacheEnvironment();
    const std::string memo = (cache / "memo").string();
    if (ui::WriteFontMemo(memo, ui::Font::kDialogFamily, {fontFile, {"/", "/no/such/file"}})) {
      std::ifstream memoIn(memo, std::ios::binary);
      std::vector<uint8_t> seed = {1};
      seed.insert(seed.end(), std::istreambuf_iterator<char>(memoIn), {});
      Write(root / "caches", "memo.bin", seed);
    }
    {
      const std::string answers = fuzzing::CacheFuzzFallbackMemo().second;
      std::vector<uint8_t> seed = {2};
      seed.insert(seed.end(), answers.begin(), answers.end());
      Write(root / "caches", "fallbacks.bin", seed);
    }
    fs::remove_all(cache);
  }

  // The dialogs' host: the integers (answers, the user's choices) come from
  // the end, the bytes (records, files) from the front. Zeros answer every
  // call with success; the last byte picks the model.
  for (uint8_t model = 0; model < 5; ++model) {
    std::vector<uint8_t> session(1536, 0);
    session.back() = model;
    Write(root / "dialogs", "model" + std::to_string(model) + ".bin", session);
  }

  // The files tool: the JSON that show --json prints of each kind, and
  // command lines (arguments ended by NUL, standard input after a second NUL).
  fuzzing::RegisterToolStrings();
  for (const auto& [name, bytes] : fuzzing::SampleFiles()) {
    ui::MemoryFileSystem memory;
    memory.AddFile(name, bytes);
    const files::ReadResult r = files::ReadSettingsFile(memory, name);
    if (!r.file) continue;
    const std::string json = files::Dump(files::ToJson(*r.file));
    Write(root / "files_convert", name + ".json", std::vector<uint8_t>(json.begin(), json.end()));
  }
  const std::pair<const char*, std::vector<std::string>> lines[] = {
      {"show", {"show", "--json", "set.cps", "kind1.pfd", "kind4.pfd"}},
      {"show-text", {"-q", "show", "curve.tcd", "light.wbd", "notes.txt"}},
      {"diff", {"diff", "kind4.pfd", "-"}},
      {"convert", {"convert", "in.json", "-o", "out.pfd"}},
      {"plot", {"plot", "--channel", "G", "curve.tcd", "-o", "-", "--format=ppm"}},
      {"help", {"help", "convert"}},
  };
  for (const auto& [name, args] : lines) {
    std::vector<uint8_t> seed;
    for (const std::string& arg : args) {
      seed.insert(seed.end(), arg.begin(), arg.end());
      seed.push_back(0);
    }
    seed.push_back(0);
    if (std::string(name) == "diff") {
      const auto kind4 = fuzzing::SampleFiles()[4].second;
      seed.insert(seed.end(), kind4.begin(), kind4.end());
    }
    Write(root / "files_cli", std::string(name) + ".bin", seed);
  }

  // The accessibility bridge: runs of calls, read by its target byte by byte.
  for (uint32_t salt : {1u, 7u, 91u}) {
    std::vector<uint8_t> seed;
    for (int i = 0; i < 96; ++i)
      seed.push_back(static_cast<uint8_t>((i * 2654435761u * salt) >> 24));
    Write(root / "accessibility", "calls" + std::to_string(salt) + ".bin", seed);
  }
  return 0;
}
