#pragma once

#include <optional>
#include <vector>

#include "FuzzCheck.h"
#include "camera/ByteOrder.h"
#include "filekinds/SettingsFileKinds.h"

// Whatever the input, a settings file of `kind` that decodes through the
// kinds' table keeps to the kind's size rules, encodes (the kind's fixed
// size, when it has one), and its encoding decodes to a file that encodes
// to the same bytes. Gives the decoded file and its encoding, or nothing
// when the input does not decode.
struct FuzzedSettingsFile {
  csu::SettingsFile file;
  std::vector<uint8_t> image;
};

inline std::optional<FuzzedSettingsFile> FuzzSettingsFile(csu::FileKind kind, const uint8_t* data,
                                                          size_t size) {
  using namespace csu;
  const SettingsFileKind& rules = SettingsFileKindOf(kind);
  DecodedSettingsFile r = rules.decode({data, size});
  if (!r.file) {
    FUZZ_CHECK(r.error != ErrorNumber::None);
    return std::nullopt;
  }
  FUZZ_CHECK(r.file->kind == kind);
  FUZZ_CHECK(size >= rules.minimumSize);
  if (rules.signature) {
    FUZZ_CHECK(size >= kSignatureSize);
    FUZZ_CHECK((bytes::LoadU32BE({data, size}, 0) == (*rules.signature)[0]));
    FUZZ_CHECK((bytes::LoadU32BE({data, size}, 4) == (*rules.signature)[1]));
  }
  std::optional<std::vector<uint8_t>> image = rules.encode(*r.file);
  FUZZ_CHECK(image.has_value());
  FUZZ_CHECK(rules.maximumSize != 0 || image->size() == rules.minimumSize);
  DecodedSettingsFile again = rules.decode(*image);
  FUZZ_CHECK(again.file.has_value());
  FUZZ_CHECK(rules.encode(*again.file) == image);
  return FuzzedSettingsFile{std::move(*r.file), std::move(*image)};
}
