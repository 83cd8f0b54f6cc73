#pragma once

#include <cstdint>
#include <span>

#include "dialogs/EventRoute.h"
#include "personal/model/PersonalFunctionCodes.h"
#include "personal/model/PersonalFunctionModel.h"

// The function pages as data: which functions a page carries, the check box
// that heads each, the controls that show its values and the few named
// rules. TableFunctionPage runs the page protocol over these tables.
namespace csu {

// How a control shows its part of value `value` of its function.
enum class FunctionPart : uint8_t {
  DisableBox,  // check box: checked clears `code` from the allowed bits `mask`
  Radio,       // radio button: selected puts `code` into the bits `mask`
  CodeList,    // drop-down list of coded choices: the selection's code into the bits `mask`
  NumberList,  // drop-down list of numbers: the selected number is the value
  NumberEdit,  // digits-only edit box: its number times `scale` into the bits `mask`
};

// The choices a drop-down list offers (texts and codes of PersonalFunctionCodes).
enum class ChoiceList : uint8_t {
  None,
  MaxShutter,
  MinShutter,
  MaxAperture,
  MinAperture,
  BracketShots,
  HighSpeed,
  LowSpeed,      // kind 4: the one continuous speed
  ClearSetting,  // a P.Fn-25 row, named by `row`
};

// Entries a list offers only when the camera holds them; they follow the
// fixed entries, three of them, in the order of the list's choices.
enum class AddedEntries : uint8_t {
  None,
  WhiteBalanceSlots,  // PC1 to PC3, from the dialog's PwbList
  ParameterSets,      // Set1 to Set3, from its ParameterSetMask
};

// The range an edit box must hold when it loses the focus, and its message.
struct EditRange {
  long minimum;
  long maximum;
  int messageId;
  int captionId;
  // The focus may go to the dialog window or to its Load Settings, Reset and
  // Cancel buttons unchecked: they replace or discard the number anyway.
  bool passesToDialogButtons;
  // Every shown value becomes the last valid number (else only the number
  // the box held when it got the focus).
  bool showSetsLastValid;
};

// Which range an edit box is checked against: the frame limit's is the
// dialog's (PersonalFunctionProfile), the timers' the same for every model.
enum class EditCheck : uint8_t { None, FrameLimit, Timer };

// An index into a list, or none.
inline constexpr int kNoChoice = -1;

struct FunctionControl {
  FunctionPart part;
  int id;
  int labelId = 0;  // the label before the control; its text names the value in the summary
  uint8_t value = 1;
  uint32_t mask = 0xFFFFFFFFu;  // P.Fn-25 rows take theirs from ClearSettingMask
  uint16_t code = 0;            // DisableBox: its mode bit; Radio: its code
  int nameId = 0;               // DisableBox: the mode's name in the summary
  ChoiceList list = ChoiceList::None;
  ClearSetting row = ClearSetting::ShootingMode;
  AddedEntries added = AddedEntries::None;
  // What a code that the list lacks selects (the maximum shutter speed's is
  // the model's); kNoChoice keeps the list's selection.
  int16_t fallback = kNoChoice;
  // What the page shows when it opens, for a model whose pages open on the
  // defaults: the list's entry, 1 for the one radio button selected, the
  // edit box's number. Other models' pages open empty.
  int opening = kNoChoice;
  // NumberEdit: at most `limit` digits; shown as (value / scale) AND shownMask.
  uint8_t limit = 0;
  uint16_t scale = 1;
  uint32_t shownMask = 0xFFFFFFFFu;
  EditCheck range = EditCheck::None;
};

enum class FunctionRule : uint8_t {
  None,
  KeepOne,     // the disable boxes: at least one mode stays allowed
  FirstRadio,  // a box that is not empty gets its first radio button when none is selected
};

struct FunctionRow {
  unsigned number;
  int boxId;  // the FunctionCheckBox
  std::span<const FunctionControl> controls = {};
  FunctionRule rule = FunctionRule::None;
};

// One function page: the functions it carries, in its order.
struct FunctionPageTable {
  std::span<const FunctionRow> rows;
  // Only the other-functions pages 1 and 2 pass end messages and battery
  // changes on to the dialog; the others give them default processing.
  EventChain events = EventChain::None;
};

// The function pages (kind 4 has its own AF, drive and third other-functions
// pages), named by the tabs of PersonalFunctionProfile.
namespace pftable {
extern const FunctionPageTable kExposure1;
extern const FunctionPageTable kExposure2;
extern const FunctionPageTable kExposure3;
extern const FunctionPageTable kAfKind1;
extern const FunctionPageTable kAfKind4;
extern const FunctionPageTable kDriveKind1;
extern const FunctionPageTable kDriveKind4;
extern const FunctionPageTable kOther1;
extern const FunctionPageTable kOther2;
extern const FunctionPageTable kOther3Kind1;
extern const FunctionPageTable kOther3Kind4;
}  // namespace pftable

// The timers' range, the same for every model.
const EditRange& TimerRange();

// The choices of a list control for a model (empty for other controls).
std::span<const CodeChoice> ListChoices(const FunctionControl& control,
                                        const PersonalFunctionModel& model);
// What a code that the list lacks selects, for a model.
int ListFallback(const FunctionControl& control, const PersonalFunctionModel& model);

// The bits of its value that a control owns for a model.
uint32_t ControlMask(const FunctionControl& control, const PersonalFunctionModel& model);

}  // namespace csu
