#pragma once

#include <span>

#include "personal/FunctionPageTable.h"
#include "personal/model/PersonalFunctionModel.h"

namespace csu {

// One tab of the personal-function dialogs: its title, its page's template,
// and the function page's table, or none for the combination page.
struct PersonalFunctionTab {
  int titleId;
  int templateId;
  const FunctionPageTable* functions = nullptr;
  // Leaving the tab runs the page's range checks, and a failed one keeps
  // the tab (the drive page's frame limit).
  bool checksOnLeave = false;
};

// What the "Personal Function Settings" dialog of one model shows and
// checks: the model's functions, the dialog's template, its tabs in order
// and the range of the frame limit. A model profile names one.
struct PersonalFunctionProfile {
  const PersonalFunctionModel& model;
  int dialogTemplate;
  std::span<const PersonalFunctionTab> tabs;
  // The frame-limit box's range and message.
  EditRange frameLimit;
  // The P.Fn-25 rows are read without testing for a selection: a row
  // without one leaves its setting as it was (otherwise it stores 0 and the
  // read fails).
  bool clearRowsReadUnselected;
};

// The dialogs of model kind 1 (template 1010, on the record) and model kind
// 4 (template 1083, on data).
const PersonalFunctionProfile& Kind1PersonalFunctions();
const PersonalFunctionProfile& Kind4PersonalFunctions();

}  // namespace csu
