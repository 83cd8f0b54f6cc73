/*
 * Gives two kinds of personal function storage one interface, addressed by a function number and a
 * value position k counted from 1. The values form translates that pair into one of 24 numbered
 * words through a table; the data form checks k against the function's value count and passes the
 * pair on to the data holder. Both ask Has first, so an absent function reads as Empty or as no
 * value, and refuses writes.
 */
#include "personal/model/FunctionSet.h"

#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionValues.h"

namespace csu {
namespace {

// The kind-1 value number of a function's first value and how many it has.
struct ValueRun {
  unsigned number;
  unsigned first;
  unsigned count;
};

// The runs follow one another without gaps, so a changed count shifts the first number of the
// later runs: function 4 takes 4 and 5, so function 5 starts at 6.
constexpr ValueRun kValueRuns[] = {
    {1, 1, 1},  {2, 2, 1},   {3, 3, 1},   {4, 4, 2},   {5, 6, 2},   {8, 8, 1},
    {19, 9, 2}, {20, 11, 1}, {23, 12, 3}, {25, 15, 9}, {27, 24, 1},
};

const ValueRun* FindRun(unsigned number) {
  for (const ValueRun& run : kValueRuns)
    if (run.number == number) return &run;
  return nullptr;
}

}  // namespace

unsigned FunctionValueCount(unsigned number) {
  // With no run in the table, Kind1ValueNumber gives 0 for it, and the values form neither reads
  // nor writes it.
  if (number == 30) return 1;  // kind 4 only
  const ValueRun* run = FindRun(number);
  return run ? run->count : 0;
}

unsigned Kind1ValueNumber(unsigned number, unsigned k) {
  const ValueRun* run = FindRun(number);
  if (!run || k < 1 || k > run->count) return 0;
  // Value 3 of function 25 is 15 + 3 - 1 = 17. Numbers start at 1, which leaves 0 free for "no
  // such value".
  return run->first + k - 1;
}

bool ValuesFunctionSet::Has(unsigned number) const {
  return model_.Has(number);
}

FunctionState ValuesFunctionSet::State(unsigned number) const {
  return Has(number) ? values_.state(number) : FunctionState::Empty;
}

bool ValuesFunctionSet::SetState(unsigned number, FunctionState state) {
  if (!Has(number)) return false;
  values_.setState(number, state);
  return true;
}

std::optional<uint32_t> ValuesFunctionSet::Value(unsigned number, unsigned k) const {
  const unsigned v = Has(number) ? Kind1ValueNumber(number, k) : 0;
  if (v == 0) return std::nullopt;
  return values_.value(v);
}

bool ValuesFunctionSet::SetValue(unsigned number, unsigned k, uint32_t value) {
  const unsigned v = Has(number) ? Kind1ValueNumber(number, k) : 0;
  if (v == 0) return false;
  values_.value(v) = value;
  return true;
}

bool DataFunctionSet::Has(unsigned number) const {
  return model_.Has(number) && data_.HasEntry(number);
}

FunctionState DataFunctionSet::State(unsigned number) const {
  return Has(number) ? data_.state(number) : FunctionState::Empty;
}

bool DataFunctionSet::SetState(unsigned number, FunctionState state) {
  return Has(number) && data_.setState(number, state);
}

std::optional<uint32_t> DataFunctionSet::Value(unsigned number, unsigned k) const {
  if (!Has(number) || k < 1 || k > FunctionValueCount(number)) return std::nullopt;
  return data_.value(number, k);
}

bool DataFunctionSet::SetValue(unsigned number, unsigned k, uint32_t value) {
  if (!Has(number) || k < 1 || k > FunctionValueCount(number)) return false;
  return data_.setValue(number, k, static_cast<uint16_t>(value));
}

}  // namespace csu
