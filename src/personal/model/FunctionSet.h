#pragma once

#include <cstdint>
#include <optional>

#include "personal/model/FunctionState.h"
#include "personal/model/PersonalFunctionModel.h"

namespace csu {

class PersonalFunctionData;
struct PersonalFunctionValues;

// The personal functions of either model kind, seen function by function, so
// that the pages and the summary treat both forms alike.
//
// Value k of a function counts from 1 in the order of that function's own
// values, which is the order of the kind-4 entry:
//   P.Fn-01, 02, 03, 08, 20, 27, 30   1 value
//   P.Fn-04, 05                       maximum, minimum
//   P.Fn-19                           high speed (kind 1 only), low speed
//                                     (kind 4: the one continuous speed)
//   P.Fn-23                           the 6-second, 16-second and post-release timers
//   P.Fn-25                           the nine settings
// Kind 1 keeps these in its 24 numbered words; kind 4 in the entry's 16-bit
// values, so a kind-4 value keeps only its low 16 bits.
class FunctionSet {
 public:
  virtual ~FunctionSet() = default;

  // The model whose functions these are.
  virtual const PersonalFunctionModel& Model() const = 0;
  // The function is one of the model's and, in data, the data holds its entry.
  virtual bool Has(unsigned number) const = 0;
  virtual FunctionState State(unsigned number) const = 0;
  // False when the set has no such function.
  virtual bool SetState(unsigned number, FunctionState state) = 0;
  // Empty when the function has no value k (or, kind 4, its entry is too short).
  virtual std::optional<uint32_t> Value(unsigned number, unsigned k) const = 0;
  virtual bool SetValue(unsigned number, unsigned k, uint32_t value) = 0;
};

// How many values function `number` carries (0 for flags-only functions).
unsigned FunctionValueCount(unsigned number);

// The kind-1 value number (1 to 24) of value k of a function, or 0.
unsigned Kind1ValueNumber(unsigned number, unsigned k);

// The record's form, over the 88 words.
class ValuesFunctionSet final : public FunctionSet {
 public:
  explicit ValuesFunctionSet(PersonalFunctionValues& values,
                             const PersonalFunctionModel& model = Kind1FunctionModel())
      : values_(values), model_(model) {}

  const PersonalFunctionModel& Model() const override { return model_; }
  bool Has(unsigned number) const override;
  FunctionState State(unsigned number) const override;
  bool SetState(unsigned number, FunctionState state) override;
  std::optional<uint32_t> Value(unsigned number, unsigned k) const override;
  bool SetValue(unsigned number, unsigned k, uint32_t value) override;

 private:
  PersonalFunctionValues& values_;
  const PersonalFunctionModel& model_;
};

// The data form, over the data holder's index.
class DataFunctionSet final : public FunctionSet {
 public:
  explicit DataFunctionSet(PersonalFunctionData& data,
                           const PersonalFunctionModel& model = Kind4FunctionModel())
      : data_(data), model_(model) {}

  const PersonalFunctionModel& Model() const override { return model_; }
  bool Has(unsigned number) const override;
  FunctionState State(unsigned number) const override;
  bool SetState(unsigned number, FunctionState state) override;
  std::optional<uint32_t> Value(unsigned number, unsigned k) const override;
  bool SetValue(unsigned number, unsigned k, uint32_t value) override;

 private:
  PersonalFunctionData& data_;
  const PersonalFunctionModel& model_;
};

}  // namespace csu
