#pragma once

#include <string>
#include <utility>
#include <vector>

#include "SampleData.h"
#include "filekinds/SettingsFileKinds.h"
#include "parameters/model/ParameterModelResources.h"
#include "personal/model/PersonalFunctionModelResources.h"

// One file of each settings kind, by name, for the files tool's targets and
// their seeds.
namespace csu::fuzzing {

inline SettingsFile SampleOf(FileKind kind) {
  SettingsFile f;
  f.kind = kind;
  f.develop = {1, -1, 0};
  for (size_t i = 0; i < f.curve.size(); ++i) f.curve[i] = static_cast<uint16_t>(2731 * (i + 1));
  for (size_t i = 0; i < f.whiteBalance.size(); ++i)
    f.whiteBalance[i] = static_cast<uint16_t>(1000 + i);
  f.values.setState(1, FunctionState::Grey);
  f.values.setState(4, FunctionState::Checked);
  f.values.value(4) = 160;
  f.data = PersonalFunctionData::MakeData(CameraData(true));
  return f;
}

inline std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleFiles() {
  const std::pair<const char*, FileKind> names[] = {
      {"set.cps", FileKind::DevelopParameters},
      {"curve.tcd", FileKind::ToneCurve},
      {"light.wbd", FileKind::WhiteBalance},
      {"kind1.pfd", FileKind::PersonalFunctionsKind1},
      {"kind4.pfd", FileKind::PersonalFunctionsKind4},
  };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const auto& [name, kind] : names)
    files.emplace_back(name, *SettingsFileKindOf(kind).encode(SampleOf(kind)));
  return files;
}

// The texts that the JSON and the text output show come from the string table.
inline void RegisterToolStrings() {
  static const bool registered = [] {
    RegisterParameterModelResources();
    RegisterPersonalFunctionModelResources();
    return true;
  }();
  (void)registered;
}

}  // namespace csu::fuzzing
