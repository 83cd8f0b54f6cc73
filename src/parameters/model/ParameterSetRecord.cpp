/*
 * Maps a parameter set between camera words, fields and the positions in the drop-down lists.
 * ParameterItems gives the texts of a field, while ItemIndexOf and ValueOfItem convert between a
 * stored value and a text's position through one linear mapping per field. Texts and mappings must
 * therefore be changed together, or a text would stand for another value.
 */
#include "parameters/model/ParameterSetRecord.h"

namespace csu {
namespace {

constexpr std::string_view kToneCurveItems[] = {"Standard", "User Defined"};
constexpr std::string_view kIntensityItems[] = {"0", "1", "2", "3", "4", "5"};
constexpr std::string_view kObjectItems[] = {"Fine", "Medium-Fine", "Standard", "Medium-Rough",
                                             "Rough"};
constexpr std::string_view kNormalItems[] = {"1", "2", "3", "4", "5"};
constexpr std::string_view kFineItems[] = {"6", "7", "8", "9", "10"};

// item index = sign * value + offset
struct Mapping {
  int sign;
  int offset;
};

Mapping MappingOf(ParameterField field) {
  switch (field) {
    case ParameterField::ToneCurve:
      return {1, 0};
    case ParameterField::SharpnessIntensity:
      return {1, 0};
    case ParameterField::SharpnessObject:
      // This list runs against the values: value 5 gives index 0, "Fine", and value 1 gives index
      // 4, "Rough".
      return {-1, 5};
    case ParameterField::NormalQuality:
      return {1, -1};
    case ParameterField::FineQuality:
      // Values 6 to 10 become indexes 0 to 4, just as the normal qualities 1 to 5 do with offset
      // -1.
      return {1, -6};
  }
  return {1, 0};
}

}  // namespace

ParameterSetRecord ParameterSetRecord::FromWords(const ParameterSetWords& w) {
  // Filled by position, so the members must be declared in the order of the words.
  return {w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
}

ParameterSetWords ParameterSetRecord::ToWords() const {
  return {setNumber,       onCamera,      toneCurve,  sharpnessIntensity,
          sharpnessObject, normalQuality, fineQuality};
}

std::span<const std::string_view> ParameterItems(ParameterField field) {
  switch (field) {
    case ParameterField::ToneCurve:
      return kToneCurveItems;
    case ParameterField::SharpnessIntensity:
      return kIntensityItems;
    case ParameterField::SharpnessObject:
      return kObjectItems;
    case ParameterField::NormalQuality:
      return kNormalItems;
    case ParameterField::FineQuality:
      return kFineItems;
  }
  // A field outside the enumeration has no items, which makes both conversions return nullopt.
  return {};
}

std::optional<int> ItemIndexOf(ParameterField field, uint32_t value) {
  const Mapping m = MappingOf(field);
  // Values come from the camera unchecked; work in 64 bits so none wraps
  // onto a valid item.
  const int64_t index = m.sign * static_cast<int64_t>(value) + m.offset;
  // For SharpnessObject, value 0 gives index 5 and is refused, since the list ends at 4.
  if (index < 0 || index >= static_cast<int64_t>(ParameterItems(field).size())) return std::nullopt;
  return static_cast<int>(index);
}

std::optional<uint32_t> ValueOfItem(ParameterField field, int index) {
  if (index < 0 || index >= static_cast<int>(ParameterItems(field).size())) return std::nullopt;
  const Mapping m = MappingOf(field);
  // Undoes the mapping; as the sign is 1 or -1, multiplying by it equals dividing. SharpnessObject
  // index 0 gives (0 - 5) * -1 = 5.
  return static_cast<uint32_t>((index - m.offset) * m.sign);
}

uint32_t FieldValue(const ParameterSetRecord& r, ParameterField field) {
  switch (field) {
    case ParameterField::ToneCurve:
      return r.toneCurve;
    case ParameterField::SharpnessIntensity:
      return r.sharpnessIntensity;
    case ParameterField::SharpnessObject:
      return r.sharpnessObject;
    case ParameterField::NormalQuality:
      return r.normalQuality;
    case ParameterField::FineQuality:
      return r.fineQuality;
  }
  return 0;
}

void SetFieldValue(ParameterSetRecord& r, ParameterField field, uint32_t value) {
  // Stores the value unchecked, and an unknown field leaves the record as it was.
  switch (field) {
    case ParameterField::ToneCurve:
      r.toneCurve = value;
      break;
    case ParameterField::SharpnessIntensity:
      r.sharpnessIntensity = value;
      break;
    case ParameterField::SharpnessObject:
      r.sharpnessObject = value;
      break;
    case ParameterField::NormalQuality:
      r.normalQuality = value;
      break;
    case ParameterField::FineQuality:
      r.fineQuality = value;
      break;
  }
}

}  // namespace csu
