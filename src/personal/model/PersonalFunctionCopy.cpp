#include "personal/model/PersonalFunctionCopy.h"

#include <utility>

#include "ui/core/Faults.h"

namespace csu {

PersonalFunctionCopy::PersonalFunctionCopy(ModelKind kind)
    : kind_(kind == ModelKind::Kind4 ? ModelKind::Kind4 : ModelKind::Kind1) {}

bool PersonalFunctionCopy::Assign(const PersonalFunctionCopy& source) {
  if (&source == this) return true;
  if (kind_ == ModelKind::Kind4) {
    // A copy that needs a buffer of its own may fail; tests reach that path
    // with the allocation fault.
    const bool allocates = !data_.HasBuffer() || data_.size() < source.data_.size();
    if (allocates && ui::ShouldFail(ui::Fault::Allocation)) return false;
    if (source.empty_) {
      data_.ReleaseData();
    } else if (!PersonalFunctionData::AssignData(data_, source.data_)) {
      return false;
    }
  } else {
    values_ = source.values_;
  }
  empty_ = source.empty_;
  return true;
}

void PersonalFunctionCopy::Take(const PersonalFunctionValues& values) {
  values_ = values;
  empty_ = false;
}

void PersonalFunctionCopy::Take(PersonalFunctionData data) {
  data_ = std::move(data);
  empty_ = false;
}

void PersonalFunctionCopy::Clear() {
  values_ = PersonalFunctionValues{};
  data_.ReleaseData();
  empty_ = true;
}

bool PersonalFunctionCopy::SameSettings(const PersonalFunctionCopy& other) const {
  if (empty_ || other.empty_) return false;
  if (kind_ == ModelKind::Kind4) return PersonalFunctionData::EqualData(data_, other.data_);
  return values_.SameSettings(other.values_);
}

bool PersonalFunctionCopy::Identical(const PersonalFunctionCopy& other) const {
  if (empty_ || other.empty_) return empty_ == other.empty_;
  if (kind_ == ModelKind::Kind4) return PersonalFunctionData::EqualData(data_, other.data_);
  return values_ == other.values_;
}

FunctionSet& PersonalFunctionCopy::set() {
  if (kind_ == ModelKind::Kind4) return dataSet_;
  return valuesSet_;
}

}  // namespace csu
