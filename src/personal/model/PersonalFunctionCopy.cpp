/*
 * Copies, fills, clears and compares one set of personal functions, held either as record values
 * or as a data holder. The model's form picks which of the two is used, and the emptiness flag is
 * kept beside it, so each operation that changes the contents must update both.
 */
#include "personal/model/PersonalFunctionCopy.h"

#include <utility>

#include "ui/core/Faults.h"

namespace csu {

// The model is held by reference and must outlive the copy.
PersonalFunctionCopy::PersonalFunctionCopy(const PersonalFunctionModel& model) : model_(model) {}

bool PersonalFunctionCopy::Assign(const PersonalFunctionCopy& source) {
  if (&source == this) return true;
  if (HoldsData()) {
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
  // Set only once the contents are in place, so the early failure returns leave the flag matching
  // the old contents.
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

// An empty copy matches nothing here, not even another empty one; Identical treats two empty
// copies as equal.
bool PersonalFunctionCopy::SameSettings(const PersonalFunctionCopy& other) const {
  if (empty_ || other.empty_) return false;
  if (HoldsData()) return PersonalFunctionData::EqualData(data_, other.data_);
  return values_.SameSettings(other.values_);
}

bool PersonalFunctionCopy::Identical(const PersonalFunctionCopy& other) const {
  if (empty_ || other.empty_) return empty_ == other.empty_;
  if (HoldsData()) return PersonalFunctionData::EqualData(data_, other.data_);
  return values_ == other.values_;
}

FunctionSet& PersonalFunctionCopy::set() {
  if (HoldsData()) return dataSet_;
  return valuesSet_;
}

}  // namespace csu
