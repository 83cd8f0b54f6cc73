#pragma once

#include "camera/ModelKind.h"
#include "dialogs/FunctionDialog.h"

namespace csu {

// How the basic page shows the body ID.
enum class BodyIdForm : uint8_t {
  SixDecimal,         // six decimal digits of the low 20 bits
  TenDecimal,         // ten decimal digits
  HexAndFiveDecimal,  // four hexadecimal digits of the high half, five decimal of the low
};

// What differs from one camera model to the next, chosen once where the
// camera is classified (ProfileOf its ModelKind) and read by the main
// dialogs and their pages instead of asking which kind they serve. A new
// model is one more entry of the table in ModelProfile.cpp (and its name in
// ClassifyModelName).
struct ModelProfile {
  ModelKind kind;
  // The tabbed dialog with the Basic and Detailed tabs, or the single page.
  bool tabbed;
  // The basic page: the earliest camera year the date accepts, the body
  // ID's form, the firmware text cut after its third dot-separated group,
  // the owner's name kept to single-byte characters.
  int earliestYear;
  BodyIdForm bodyId;
  bool firmwareThreeGroups;
  bool singleByteOwner;
  // The dialogs the launcher buttons open; none leaves the button hidden on
  // the basic page and without effect on the detailed page.
  MakeFunctionDialog developingParameters;  // the basic page's "Parameters..."
  MakeFunctionDialog personalFunctions;
  MakeFunctionDialog parameterSets;
  MakeFunctionDialog personalWhiteBalance;
};

// The profile of a model kind; ModelKind::Other's for a value the table lacks.
const ModelProfile& ProfileOf(ModelKind kind);

}  // namespace csu
