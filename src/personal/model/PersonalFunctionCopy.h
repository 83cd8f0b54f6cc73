#pragma once

#include "personal/model/FunctionSet.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionModel.h"
#include "personal/model/PersonalFunctionValues.h"

namespace csu {

// One copy of the personal functions in the form of its model: the 88 words
// of the record or a data holder. The dialogs keep three of them,
// the working copy, the camera copy and the file copy. A copy that was never
// filled is empty, and an empty copy has the settings of no other copy.
class PersonalFunctionCopy {
 public:
  explicit PersonalFunctionCopy(const PersonalFunctionModel& model);
  PersonalFunctionCopy(const PersonalFunctionCopy&) = delete;
  PersonalFunctionCopy& operator=(const PersonalFunctionCopy&) = delete;

  const PersonalFunctionModel& Model() const { return model_; }
  bool IsEmpty() const { return empty_; }

  // Makes this copy an independent copy of `source` (of the same model).
  // False only when memory runs out (data); this copy is then unchanged.
  bool Assign(const PersonalFunctionCopy& source);
  void Take(const PersonalFunctionValues& values);
  void Take(PersonalFunctionData data);
  // Back to empty; data releases its buffer.
  void Clear();

  // The same settings: words 2 to 87, or the functions' flags and values of
  // the two holders. False when either copy is empty.
  bool SameSettings(const PersonalFunctionCopy& other) const;
  // No difference at all in what the pages can change: every word (record)
  // or the same settings (data); two empty copies are identical.
  bool Identical(const PersonalFunctionCopy& other) const;

  FunctionSet& Set() { return set(); }
  const FunctionSet& Set() const { return const_cast<PersonalFunctionCopy*>(this)->set(); }
  PersonalFunctionValues& Values() { return values_; }
  const PersonalFunctionValues& Values() const { return values_; }
  PersonalFunctionData& Data() { return data_; }
  const PersonalFunctionData& Data() const { return data_; }

 private:
  FunctionSet& set();

  bool HoldsData() const { return model_.form == PersonalFunctionForm::Data; }

  const PersonalFunctionModel& model_;
  bool empty_ = true;
  PersonalFunctionValues values_{};
  PersonalFunctionData data_;
  ValuesFunctionSet valuesSet_{values_, model_};
  DataFunctionSet dataSet_{data_, model_};
};

}  // namespace csu
