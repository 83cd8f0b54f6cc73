/*
 * Holds the fixed descriptions from which the personal-function dialogs of kinds 1 and 4 are
 * built. Each accessor builds its profile on the first call and hands out a reference to that one
 * object, which joins a function model, a dialog template, a list of tabs and the frame limit's
 * range. Pages keep pointers and references into a profile, so what it names has to last as long
 * as they do.
 */
#include "personal/PersonalFunctionProfile.h"

#include "personal/FunctionPageIds.h"
#include "personal/PersonalFunctionDialogIds.h"

namespace csu {
namespace {

using namespace pfpageids;
using namespace pfdialog;

// The tab titles (string ids), the same for both dialogs.
constexpr int kExposure1Title = 4000;
constexpr int kExposure2Title = 4100;
constexpr int kExposure3Title = 4200;
constexpr int kAfTitle = 4300;
constexpr int kDriveTitle = 4400;
constexpr int kOther1Title = 4500;
constexpr int kOther2Title = 4550;
constexpr int kOther3Title = 4600;
constexpr int kCombinationTitle = 4900;

// The last entry names no table, so MakeFunctionPages builds no page for it. The drive entry alone
// sets checksOnLeave, because the frame limit sits on its page.
constexpr PersonalFunctionTab kKind1Tabs[] = {
    {kExposure1Title, kExposure1Kind1, &pftable::kExposure1},
    {kExposure2Title, kExposure2Kind1, &pftable::kExposure2},
    {kExposure3Title, kExposure3Kind1, &pftable::kExposure3},
    {kAfTitle, kAfKind1, &pftable::kAfKind1},
    {kDriveTitle, kDriveKind1, &pftable::kDriveKind1, true},
    {kOther1Title, kOther1Kind1, &pftable::kOther1},
    {kOther2Title, kOther2Kind1, &pftable::kOther2},
    {kOther3Title, kOther3Kind1, &pftable::kOther3Kind1},
    {kCombinationTitle, kKindOneCombination},
};

constexpr PersonalFunctionTab kKind4Tabs[] = {
    {kExposure1Title, kExposure1Kind4, &pftable::kExposure1},
    {kExposure2Title, kExposure2Kind4, &pftable::kExposure2},
    {kExposure3Title, kExposure3Kind4, &pftable::kExposure3},
    {kAfTitle, kAfKind4, &pftable::kAfKind4},
    {kDriveTitle, kDriveKind4, &pftable::kDriveKind4, true},
    {kOther1Title, kOther1Kind4, &pftable::kOther1},
    {kOther2Title, kOther2Kind4, &pftable::kOther2},
    {kOther3Title, kOther3Kind4, &pftable::kOther3Kind4},
    {kCombinationTitle, kKindFourCombination},
};

constexpr int kFrameLimitCaption = 4401;

}  // namespace

const PersonalFunctionProfile& Kind1PersonalFunctions() {
  static const PersonalFunctionProfile profile{
      .model = Kind1FunctionModel(),
      .dialogTemplate = kKindOneDialog,
      .tabs = kKind1Tabs,
      .frameLimit = {.minimum = 2,
                     .maximum = 21,
                     .messageId = 4402,  // "... between 2 and 21."
                     .captionId = kFrameLimitCaption,
                     .passesToDialogButtons = true,
                     .showSetsLastValid = false},
      .clearRowsReadUnselected = false,
  };
  return profile;
}

const PersonalFunctionProfile& Kind4PersonalFunctions() {
  // Kind 4 differs in more than its ids. The upper limit is 10, so 15 passes on kind 1 and is
  // refused here; showing a value also makes it the number that a failed check restores; and a
  // P.Fn-25 row without a selection keeps its stored setting.
  static const PersonalFunctionProfile profile{
      .model = Kind4FunctionModel(),
      .dialogTemplate = kKindFourDialog,
      .tabs = kKind4Tabs,
      .frameLimit = {.minimum = 2,
                     .maximum = 10,
                     .messageId = 4403,  // "... between 2 and 10."
                     .captionId = kFrameLimitCaption,
                     .passesToDialogButtons = true,
                     .showSetsLastValid = true},
      .clearRowsReadUnselected = true,
  };
  return profile;
}

}  // namespace csu
