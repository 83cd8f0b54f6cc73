#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "personal/model/PersonalFunctionCatalogue.h"

namespace csu::testing {

// Builds kind-4 personal-function data (little-endian) entry by entry.
struct Entry {
  uint16_t number;
  uint16_t numberAgain;
  uint16_t active;
  uint16_t registered;
  std::vector<uint16_t> values;
  uint16_t spare = 0;
  uint16_t type = 3;
  int lengthAdjust = 0;  // added to the true length, to build broken entries
};

class DataBuilder {
 public:
  DataBuilder& Add(const Entry& e) {
    entries_.push_back(e);
    return *this;
  }
  // Overrides the count field (to claim more entries than there are).
  DataBuilder& Count(uint16_t count) {
    count_ = count;
    hasCount_ = true;
    return *this;
  }
  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> out;
    Put(out, hasCount_ ? count_ : static_cast<uint16_t>(entries_.size()));
    for (const Entry& e : entries_) {
      Put(out, static_cast<uint16_t>(14 + 2 * e.values.size() + e.lengthAdjust));
      for (uint16_t f : {e.number, e.numberAgain, e.active, e.registered, e.spare, e.type})
        Put(out, f);
      for (uint16_t v : e.values) Put(out, v);
    }
    return out;
  }

 private:
  static void Put(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  std::vector<Entry> entries_;
  uint16_t count_ = 0;
  bool hasCount_ = false;
};

// How many values each kind-4 function carries in the data a camera gives.
inline size_t ValueCountOf(uint16_t number) {
  switch (number) {
    case 4:
    case 5:
      return 2;
    case 19:
      return 2;
    case 23:
      return 3;
    case 25:
      return 9;
    case 1:
    case 2:
    case 3:
    case 8:
    case 20:
    case 27:
    case 30:
      return 1;
    default:
      return 0;
  }
}

// A full camera data set: one registered, active entry per known function,
// value k of function n = 100 n + k.
inline std::vector<uint8_t> FullCameraData() {
  DataBuilder b;
  for (uint16_t n : kDataFunctionNumbers) {
    std::vector<uint16_t> values;
    for (size_t k = 1; k <= ValueCountOf(n); ++k)
      values.push_back(static_cast<uint16_t>(100 * n + k));
    b.Add({n, n, 1, 1, values});
  }
  return b.Build();
}

}  // namespace csu::testing
