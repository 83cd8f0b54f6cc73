#pragma once

#include <array>
#include <cstdint>

#include "camera/CameraPort.h"
#include "parameters/model/DevelopParamsRecord.h"
#include "parameters/model/ParameterSetRecord.h"
#include "parameters/model/ToneCurveRecord.h"
#include "personal/model/PersonalFunctionValues.h"

// The camera sequences by which the parameter dialogs read, create, apply and
// delete sets, and read and write the tone curve. Each set is kept twice: as the camera holds it
// and as the user edits it; a set created in a dialog differs from its camera copy (onCamera 0
// there, 1 in the working copy) until it is applied.
namespace csu {

struct ParameterSetCopies {
  bool present = false;
  ParameterSetRecord camera;
  ParameterSetRecord working;
  // True while the working copy still has to be written to the camera.
  bool NeedsApply() const { return !(camera == working); }
};

struct DevelopSetCopies {
  bool present = false;
  DevelopParamsRecord camera;
  DevelopParamsRecord working;
  bool NeedsApply() const { return !(camera == working); }
};

// Reads sets 1 to 3. A set that the camera lacks, or whose read fails, is
// absent without any error.
std::array<ParameterSetCopies, 3> ReadParameterSets(CameraPort& port);
std::array<DevelopSetCopies, 3> ReadDevelopSets(CameraPort& port);

// Kind 1: a new set n from the camera's template (set 0). False when the
// template cannot be read (a communication error); `set` is then unchanged.
bool CreateParameterSet(CameraPort& port, uint32_t setNumber, ParameterSetCopies& set);
// Kind 2: a new set n with every value normal; no camera call.
DevelopSetCopies CreateDevelopSet(uint32_t setNumber);

// Writes the working copy with onCamera 1. On success both copies become the
// record as written; on failure both stay as they were.
bool ApplyParameterSet(CameraPort& port, uint32_t setNumber, ParameterSetCopies& set);
bool ApplyDevelopSet(CameraPort& port, uint32_t setNumber, DevelopSetCopies& set);

// Kind 1: when the camera holds the set, writes the template with onCamera 0
// over it (false on a failed read or write: the set stays). A set that only
// the dialog holds needs no camera call. On success the set is absent.
bool DeleteParameterSet(CameraPort& port, uint32_t setNumber, ParameterSetCopies& set);
// Kind 2: always sends the empty record of set n; on success both copies
// become that record and the set is absent.
bool DeleteDevelopSet(CameraPort& port, uint32_t setNumber, DevelopSetCopies& set);

// True when P.Fn-25 selects set n as its parameters setting.
bool ClearSettingUsesSet(const PersonalFunctionValues& values, uint32_t setNumber);
// Sets P.Fn-25's parameters back to Standard and writes the personal
// functions. False when the write fails; `values` is then unchanged.
bool ResetClearSettingParameters(CameraPort& port, PersonalFunctionValues& values);

// Reads curve n; false when the camera call fails.
bool ReadToneCurve(CameraPort& port, uint32_t curveNumber, ToneCurveRecord& record);
// Writes curve n as registered with these points.
bool WriteToneCurve(CameraPort& port, uint32_t curveNumber, const CurvePoints& points);

}  // namespace csu
