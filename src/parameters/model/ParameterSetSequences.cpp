/*
 * Runs the camera calls behind the parameter dialogs and keeps the two copies of a set in step
 * with their outcome. Reading fills both copies alike, creating makes them differ in onCamera, and
 * applying or deleting makes them alike again. A function that returns false does so before it
 * touches its output argument, so a dialog can carry on with the state it had.
 */
#include "parameters/model/ParameterSetSequences.h"

#include "personal/model/PersonalFunctionCamera.h"
#include "personal/model/PersonalFunctionCodes.h"

namespace csu {

std::array<ParameterSetCopies, 3> ReadParameterSets(CameraPort& port) {
  std::array<ParameterSetCopies, 3> sets;
  for (uint32_t n = 1; n <= 3; ++n) {
    // Index 0 holds set 1, so the camera's numbering is shifted by one.
    ParameterSetCopies& set = sets[n - 1];
    ParameterSetWords words{};
    // Word 1 is the onCamera flag, looked at only after a successful read; a value other than 1
    // counts as absent.
    if (port.GetParameterSet(n, words) && words[1] == 1) {
      set.present = true;
      set.camera = set.working = ParameterSetRecord::FromWords(words);
    } else {
      // An absent set still carries its number, and its equal copies keep NeedsApply false.
      set.camera = set.working = ParameterSetRecord{.setNumber = n};
    }
  }
  return sets;
}

std::array<DevelopSetCopies, 3> ReadDevelopSets(CameraPort& port) {
  std::array<DevelopSetCopies, 3> sets;
  for (uint32_t n = 1; n <= 3; ++n) {
    DevelopSetCopies& set = sets[n - 1];
    DevelopParamsWords words{};
    if (port.GetDevelopParams(n, words) && words[1] == 1) {
      set.present = true;
      set.camera = set.working = DevelopParamsRecord::FromWords(words);
    } else {
      set.camera = set.working = DevelopParamsRecord::Empty(n);
    }
  }
  return sets;
}

bool CreateParameterSet(CameraPort& port, uint32_t setNumber, ParameterSetCopies& set) {
  ParameterSetWords words{};
  if (!port.GetParameterSet(0, words)) return false;
  ParameterSetRecord record = ParameterSetRecord::FromWords(words);
  // The template was read as set 0, so the record needs its own number.
  record.setNumber = setNumber;
  set.present = true;
  set.camera = set.working = record;
  // The copies differ in this flag alone. That makes NeedsApply true until ApplyParameterSet
  // succeeds, and tells DeleteParameterSet that the camera has nothing to overwrite.
  set.camera.onCamera = 0;
  set.working.onCamera = 1;
  return true;
}

DevelopSetCopies CreateDevelopSet(uint32_t setNumber) {
  DevelopSetCopies set;
  set.present = true;
  set.camera = set.working = DevelopParamsRecord::Empty(setNumber);
  set.working.onCamera = 1;
  return set;
}

bool ApplyParameterSet(CameraPort& port, uint32_t setNumber, ParameterSetCopies& set) {
  // The flag and number are changed in a local record, so a refused write leaves both copies
  // alone.
  ParameterSetRecord record = set.working;
  record.setNumber = setNumber;
  record.onCamera = 1;
  if (!port.SetParameterSet(setNumber, record.ToWords())) return false;
  set.camera = set.working = record;
  return true;
}

bool ApplyDevelopSet(CameraPort& port, uint32_t setNumber, DevelopSetCopies& set) {
  DevelopParamsRecord record = set.working;
  record.setNumber = setNumber;
  record.onCamera = 1;
  if (!port.SetDevelopParams(setNumber, record.ToWords())) return false;
  set.camera = set.working = record;
  return true;
}

bool DeleteParameterSet(CameraPort& port, uint32_t setNumber, ParameterSetCopies& set) {
  // The camera copy decides here, because the working copy of a created but unapplied set already
  // has onCamera 1.
  if (set.camera.onCamera == 1) {
    ParameterSetWords words{};
    if (!port.GetParameterSet(0, words)) return false;
    words[1] = 0;
    if (!port.SetParameterSet(setNumber, words)) return false;
  }
  set.present = false;
  set.camera = set.working = ParameterSetRecord{.setNumber = setNumber};
  return true;
}

bool DeleteDevelopSet(CameraPort& port, uint32_t setNumber, DevelopSetCopies& set) {
  const DevelopParamsRecord empty = DevelopParamsRecord::Empty(setNumber);
  if (!port.SetDevelopParams(setNumber, empty.ToWords())) return false;
  set.present = false;
  set.camera = set.working = empty;
  return true;
}

bool ClearSettingUsesSet(const PersonalFunctionValues& values, uint32_t setNumber) {
  // The range is tested first, so ParameterSetCode is only asked about sets 1 to 3.
  return setNumber >= 1 && setNumber <= 3 &&
         values.value(pfvalue::kClearParameters) == ParameterSetCode(setNumber);
}

bool ResetClearSettingParameters(CameraPort& port, PersonalFunctionValues& values) {
  // The change is made in a copy that replaces the caller's values only once the camera has taken
  // it.
  PersonalFunctionValues changed = values;
  changed.value(pfvalue::kClearParameters) = kParametersStandard;
  if (!WritePersonalFunctions(port, changed)) return false;
  values = changed;
  return true;
}

bool ReadToneCurve(CameraPort& port, uint32_t curveNumber, ToneCurveRecord& record) {
  ToneCurveWords words{};
  if (!port.GetToneCurve(curveNumber, words)) return false;
  record = ToneCurveRecord::FromWords(words);
  return true;
}

bool WriteToneCurve(CameraPort& port, uint32_t curveNumber, const CurvePoints& points) {
  return port.SetToneCurve(curveNumber, 1, PackPointWords(points));
}

}  // namespace csu
