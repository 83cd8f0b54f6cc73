#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "camera/CameraTypes.h"

namespace csu {

// A processing-parameter set of model kinds 1 and 4 (28 bytes, seven words).
struct ParameterSetRecord {
  uint32_t setNumber = 0;           // 1 to 3; 0 reads the camera's template
  uint32_t onCamera = 0;            // 1 the camera holds the set
  uint32_t toneCurve = 0;           // 0 Standard, 1 User Defined
  uint32_t sharpnessIntensity = 0;  // 0 to 5
  uint32_t sharpnessObject = 0;     // 5 Fine ... 1 Rough
  uint32_t normalQuality = 0;       // 1 to 5
  uint32_t fineQuality = 0;         // 6 to 10

  static ParameterSetRecord FromWords(const ParameterSetWords& words);
  ParameterSetWords ToWords() const;

  bool operator==(const ParameterSetRecord&) const = default;
};

// The five lists of the parameter page and how each field maps to the
// position of its item. A value without an item gives nothing.
enum class ParameterField : uint8_t {
  ToneCurve,
  SharpnessIntensity,
  SharpnessObject,
  NormalQuality,
  FineQuality,
};

std::span<const std::string_view> ParameterItems(ParameterField field);
std::optional<int> ItemIndexOf(ParameterField field, uint32_t value);
// The value that the item at `index` stands for; nothing for an index off the list.
std::optional<uint32_t> ValueOfItem(ParameterField field, int index);

uint32_t FieldValue(const ParameterSetRecord& record, ParameterField field);
void SetFieldValue(ParameterSetRecord& record, ParameterField field, uint32_t value);

}  // namespace csu
