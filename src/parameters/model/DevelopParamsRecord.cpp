/*
 * Converts a developing-parameter set between its eleven camera words and named fields. FromWords
 * and ToWords must use the same positions, or a set read and written back would change.
 */
#include "parameters/model/DevelopParamsRecord.h"

namespace csu {

DevelopParamsRecord DevelopParamsRecord::FromWords(const DevelopParamsWords& w) {
  DevelopParamsRecord r;
  r.setNumber = w[0];
  r.onCamera = w[1];
  r.sharpness = static_cast<int32_t>(w[2]);
  r.carried3 = w[3];
  r.colorSaturation = static_cast<int32_t>(w[4]);
  r.contrast = static_cast<int32_t>(w[5]);
  // Indexes 0 to 4 of the array are words 6 to 10.
  for (size_t i = 0; i < r.carried.size(); ++i) r.carried[i] = w[6 + i];
  return r;
}

DevelopParamsWords DevelopParamsRecord::ToWords() const {
  DevelopParamsWords w{};
  w[0] = setNumber;
  w[1] = onCamera;
  w[2] = static_cast<uint32_t>(sharpness);
  w[3] = carried3;
  w[4] = static_cast<uint32_t>(colorSaturation);
  w[5] = static_cast<uint32_t>(contrast);
  for (size_t i = 0; i < carried.size(); ++i) w[6 + i] = carried[i];
  return w;
}

DevelopParamsRecord DevelopParamsRecord::Empty(uint32_t setNumber) {
  DevelopParamsRecord r;
  r.setNumber = setNumber;
  return r;
}

}  // namespace csu
