#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "camera/ModelKind.h"
#include "dialogs/EventRoute.h"
#include "personal/model/PersonalFunctionCodes.h"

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
  std::array<long, 2> maximum;   // kind 1, kind 4
  std::array<int, 2> messageId;  // kind 1, kind 4
  int captionId;
  // The focus may go to the dialog window or to its Load Settings, Reset and
  // Cancel buttons unchecked: they replace or discard the number anyway.
  bool passesToDialogButtons;
  // Kind 4 takes every shown value as the last valid number.
  bool kind4ShowSetsLastValid;
};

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
  // What a code that the list lacks selects, for kind 1 and kind 4;
  // kNoChoice keeps the list's selection.
  std::array<int16_t, 2> fallback = {kNoChoice, kNoChoice};
  // Kind 4 leaves the value alone when the list has no selection; otherwise
  // an unselected list stores 0 and the read fails.
  bool kind4KeepsUnselected = false;
  // What a kind-1 page shows when it opens: the list's entry, 1 for the one
  // radio button selected, the edit box's number. Kind 4 opens empty.
  int kind1Opening = kNoChoice;
  // NumberEdit: at most `limit` digits; shown as (value / scale) AND shownMask.
  uint8_t limit = 0;
  uint16_t scale = 1;
  uint32_t shownMask = 0xFFFFFFFFu;
  const EditRange* range = nullptr;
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

struct FunctionPageTable {
  int templateId;
  std::span<const FunctionRow> rows;
  // Only the other-functions pages 1 and 2 pass end messages and battery
  // changes on to the dialog; the others give them default processing.
  EventChain events = EventChain::None;
};

// The eight page tables of a model kind in tab order; every kind but 4 gets
// kind 1's.
std::span<const FunctionPageTable> FunctionPageTables(ModelKind kind);

// The choices of a list control for a kind (empty for other controls).
std::span<const CodeChoice> ListChoices(const FunctionControl& control, ModelKind kind);

// The bits of its value that a control owns for a kind.
uint32_t ControlMask(const FunctionControl& control, ModelKind kind);

}  // namespace csu
