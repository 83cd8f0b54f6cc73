// The JSON-to-file path of camsetui-files convert, with any bytes as the
// JSON: a fault names a place inside the input; what converts is written only
// when the kind's reader takes it back, and what show --json prints of that
// file converts to the same bytes.
#include <string_view>

#include "FilesToolSamples.h"
#include "FuzzCheck.h"
#include "tools/camsetui-files/JsonReader.h"
#include "tools/camsetui-files/SettingsFile.h"
#include "tools/camsetui-files/SettingsJson.h"
#include "ui/testing/MemoryFileSystem.h"

namespace {

bool HoldsFraction(const csu::files::Json& j) {
  if (j.is_number_float()) return true;
  if (j.is_array() || j.is_object())
    for (const auto& item : j)
      if (HoldsFraction(item)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  using namespace csu::files;
  fuzzing::RegisterToolStrings();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const JsonParse parsed = ParseJson(text);
  if (!parsed.value) {
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    FUZZ_CHECK(parsed.fault.line >= 1 && parsed.fault.line <= lines);
    FUZZ_CHECK(parsed.fault.column >= 1 && parsed.fault.column <= size + 1);
    FUZZ_CHECK(!parsed.fault.what.empty());
    return 0;
  }
  // The reader takes back what the library writes of any value it read.
  const JsonParse again = ParseJson(parsed.value->dump());
  FUZZ_CHECK(again.value.has_value());
  FUZZ_CHECK(HoldsFraction(*parsed.value) || *again.value == *parsed.value);

  const Json* object = &*parsed.value;
  if (object->is_array() && object->size() == 1) object = &(*object)[0];
  const FromJsonResult r = FromJson(*object);
  if (!r.file) {
    FUZZ_CHECK(!r.error.empty());
    return 0;
  }
  if (!WriteRefusal(*r.file).empty()) return 0;
  const auto bytes = EncodeSettingsFile(*r.file);
  FUZZ_CHECK(bytes.has_value());

  ui::MemoryFileSystem files;
  const std::string name = std::string("file.") + ExtensionOf(r.file->kind);
  files.AddFile(name, *bytes);
  const ReadResult back = ReadSettingsFile(files, name);
  FUZZ_CHECK(back.file.has_value());
  FUZZ_CHECK(back.file->kind == r.file->kind);
  const JsonParse shown = ParseJson(Dump(ToJson(*back.file)));
  FUZZ_CHECK(shown.value.has_value());
  const FromJsonResult converted = FromJson(*shown.value);
  FUZZ_CHECK(converted.file.has_value());
  FUZZ_CHECK(EncodeSettingsFile(*converted.file) == bytes);
  return 0;
}
