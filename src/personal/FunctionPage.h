#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/StandardPage.h"
#include "personal/PersonalFunctionProfile.h"
#include "personal/model/FunctionSet.h"
#include "personal/model/FunctionState.h"

namespace csu {

class CameraPort;

// What a function page needs from the personal-function dialog it sits in.
// The pages reach their dialog only through this, never by messages.
class FunctionPageHost {
 public:
  // The dialog's model: its functions, tabs and ranges.
  virtual const PersonalFunctionProfile& Profile() const = 0;
  // The port for the pages' message boxes; null once the dialog is ending.
  virtual CameraPort* Port() const = 0;
  // A control of function `number` changed, or a ShowFunction has ended: the
  // dialog reads the function back into its working copy.
  virtual bool FunctionChanged(unsigned number) = 0;
  // What the camera holds, for the P.Fn-25 lists: PwbList holds 10, 11, 12
  // in its bytes for the personal white balances present; ParameterSetMask
  // the bits 2, 4, 8 for the parameter sets present.
  virtual uint32_t PwbList() const = 0;
  virtual uint32_t ParameterSetMask() const = 0;
  // Value k of a function as "Reset" would set it; empty when the working
  // copy has no such value.
  virtual std::optional<uint32_t> DefaultValue(unsigned number, unsigned k) const = 0;

 protected:
  ~FunctionPageHost() = default;
};

// One of the eight function tabs of the personal-function dialogs: a page
// (a modeless child dialog in the dialog's tab control) that shows some of
// the functions and copies them into and out of the working copy.
class FunctionPage : public StandardPage {
 public:
  // The page's template, its tab's.
  virtual int TemplateId() const = 0;
  // True for the function numbers this page shows.
  virtual bool Carries(unsigned number) const = 0;
  // The controls of the function into the working copy: its state and values.
  // False when a list of the function has no selection (or it is not carried).
  virtual bool ReadFunction(unsigned number, FunctionSet& working) = 0;
  // Puts a state (and, when `values` is given, the function's values) on the
  // controls, then runs the function box's click handling, which ends in the
  // host's FunctionChanged. False when a value has no matching choice.
  virtual bool ShowFunction(unsigned number, FunctionState state, const FunctionSet* values) = 0;
  // The function's line of the combination summary, from what the controls
  // show; false and an empty line while its box is empty.
  virtual bool DescribeFunction(unsigned number, std::string& line) = 0;
  // The range checks of the page's enabled edit boxes (frame limit, timers),
  // each showing its message and putting the last valid number back when it
  // fails; false when one failed. The dialog runs them before it writes to
  // the camera and, for the drive page, when the user leaves its tab.
  virtual bool CheckRanges() { return true; }

 protected:
  FunctionPage(OriginCode origin, EventChain events) : StandardPage(origin, events) {}
};

// The function pages of the host's tabs, in tab order.
std::vector<std::unique_ptr<FunctionPage>> MakeFunctionPages(FunctionPageHost& host);

}  // namespace csu
