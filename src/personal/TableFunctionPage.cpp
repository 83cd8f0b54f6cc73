/*
 * Runs a function page from its table of rows, without code for single functions. The constructor
 * wires the controls, opening fills the lists, and then a function can be shown from a set of
 * values, read back into one, or described as a summary line. A user's change goes to the host
 * through FunctionChanged, and so does a shown function, because showing ends in the same
 * BoxChanged as a click. Two pieces of state tie the steps together: present_ says which rows the
 * last shown values had, and edits_ holds each number box's range and the number to go back to
 * when a check fails.
 */
#include "personal/TableFunctionPage.h"

#include <string_view>

#include "dialogs/MessageBoxDialog.h"
#include "dialogs/Relays.h"
#include "personal/FunctionCheckBox.h"
#include "personal/FunctionPageIds.h"
#include "personal/model/FunctionSet.h"
#include "personal/model/FunctionSummary.h"
#include "resources/ResourceStrings.h"
#include "resources/StringTable.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/core/WindowTable.h"

namespace csu {
namespace {

using ui::Notification;

// The added entries of a list: PC1 to PC3, Set1 to Set3.
constexpr unsigned kAddedCount = 3;

// String ids of the added entries' names, and of the messages for a shown
// code whose entry the camera lacks.
constexpr int kWhiteBalanceNames = 4999;  // + slot: "PC1" to "PC3"
constexpr int kParameterSetNames = 3000;  // + 100 x set: "Set1" to "Set3"
constexpr int kWhiteBalanceMissing = 4502;
constexpr int kWhiteBalanceMissingCaption = 4501;
constexpr int kParameterSetMissing = 4504;
constexpr int kParameterSetMissingCaption = 4503;

// Lists with added entries keep them as their last three choices, so 10 choices mean 7 fixed ones.
// Fewer than three give 0, as the unsigned subtraction would wrap to a huge count.
size_t FixedEntries(const FunctionControl& control, size_t choices) {
  if (control.added == AddedEntries::None) return choices;
  return choices >= kAddedCount ? choices - kAddedCount : 0;
}

// Replaces the first "%s" of a format with the argument.
std::string Fill(std::string format, std::string_view argument) {
  const size_t at = format.find("%s");
  if (at != std::string::npos) format.replace(at, 2, argument);
  return format;
}

void Enable(ui::Window* control, bool enabled) {
  if (control) control->Enable(enabled);
}

bool IsChecked(const ui::Button* button) {
  return button && button->Check() == ui::CheckState::Checked;
}

}  // namespace

// The tab must have a table, since it is dereferenced here; MakeFunctionPages sees to that. The
// handlers capture rows and controls by reference, so the table has to outlive the page. Rows
// count as present until a set of values says otherwise.
TableFunctionPage::TableFunctionPage(FunctionPageHost& host, const PersonalFunctionTab& tab)
    : FunctionPage(OriginCode::PersonalFunctions, tab.functions->events),
      host_(host),
      profile_(host.Profile()),
      model_(profile_.model),
      tab_(tab),
      table_(*tab.functions),
      present_(table_.rows.size(), true) {
  for (const FunctionRow& row : table_.rows) {
    On(row.boxId, Notification::Clicked, [this, &row](const ui::NotifyEvent&) -> ui::LResult {
      BoxChanged(row);
      return 0;
    });
    for (const FunctionControl& control : row.controls) Wire(row, control);
  }
}

void TableFunctionPage::Wire(const FunctionRow& row, const FunctionControl& control) {
  auto changed = [this, &row](const ui::NotifyEvent&) -> ui::LResult {
    host_.FunctionChanged(row.number);
    return 0;
  };
  switch (control.part) {
    case FunctionPart::DisableBox:
      // KeepOne runs before the report, so the last clear box is already locked when the host
      // hears of the change.
      On(control.id, Notification::Clicked, [this, &row](const ui::NotifyEvent&) -> ui::LResult {
        KeepOne(row);
        host_.FunctionChanged(row.number);
        return 0;
      });
      break;
    case FunctionPart::Radio:
      On(control.id, Notification::Clicked, changed);
      break;
    case FunctionPart::CodeList:
    case FunctionPart::NumberList:
      On(control.id, Notification::SelectionChanged, changed);
      break;
    case FunctionPart::NumberEdit:
      // The handlers look their state up by control each time instead of keeping a pointer to it,
      // because edits_ may move its elements while later boxes are still being added.
      edits_.push_back({&control, RangeOf(control), row.number, 0});
      On(control.id, Notification::EditChanged, changed);
      On(control.id, Notification::FocusGained,
         [this, &control](const ui::NotifyEvent&) -> ui::LResult {
           // Keeps the number the box held when the user entered it; a failed check goes back to
           // this one, not to something typed halfway.
           if (EditState* state = StateOf(control)) state->lastValid = NumberIn(control);
           return 0;
         });
      On(control.id, Notification::FocusLost,
         [this, &control](const ui::NotifyEvent& e) -> ui::LResult {
           EditLostFocus(control, e.related);
           return 0;
         });
      break;
  }
}

const FunctionRow* TableFunctionPage::RowOf(unsigned number) const {
  for (const FunctionRow& row : table_.rows)
    if (row.number == number) return &row;
  return nullptr;
}

bool TableFunctionPage::IsPresent(const FunctionRow& row) const {
  // The index comes from the row's address, so the argument has to be an element of the table
  // itself; a copy would give a meaningless index.
  return present_[static_cast<size_t>(&row - table_.rows.data())];
}

ui::Button* TableFunctionPage::ButtonOf(int id) const {
  return ControlAs<ui::Button>(id);
}

ui::ComboBox* TableFunctionPage::ListOf(int id) const {
  return ControlAs<ui::ComboBox>(id);
}

// ---- Opening: lists, item data, the default choices, the edit boxes' rules.

bool TableFunctionPage::OnInitDialog() {
  for (const FunctionRow& row : table_.rows)
    for (const FunctionControl& control : row.controls) Open(control);
  return true;
}

void TableFunctionPage::Open(const FunctionControl& control) {
  const bool onDefaults = model_.opensOnDefaults;
  // The meaning of the opening value depends on the part: 1 checks a radio button, for a list it
  // is the index to select, and for a number box it is the number itself. A model that does not
  // open on defaults gets kNoChoice, which leaves lists and number boxes alone.
  const int opening = onDefaults ? control.opening : kNoChoice;
  switch (control.part) {
    case FunctionPart::DisableBox:
      break;
    case FunctionPart::Radio:
      if (ui::Button* button = ButtonOf(control.id); button && onDefaults)
        button->SetCheck(opening == 1 ? ui::CheckState::Checked : ui::CheckState::Unchecked);
      break;
    case FunctionPart::CodeList:
    case FunctionPart::NumberList:
      FillList(control);
      if (ui::ComboBox* list = ListOf(control.id); list && opening != kNoChoice)
        list->SetSelection(opening);
      break;
    case FunctionPart::NumberEdit:
      if (auto* edit = ControlAs<ui::Edit>(control.id)) {
        edit->SetDigitsOnly(true);
        edit->SetLimit(control.limit);
        if (opening != kNoChoice) edit->SetTextSilently(std::to_string(opening));
      }
      // Without an opening number this becomes 0. That is below the frame limit's minimum of 2, so
      // a failed check there goes on to the host's default value.
      if (EditState* state = StateOf(control))
        state->lastValid = opening == kNoChoice ? 0 : opening;
      break;
  }
}

// Each entry carries its code, so that the lists with added entries find
// theirs whichever entries the camera holds.
void TableFunctionPage::FillList(const FunctionControl& control) {
  ui::ComboBox* list = ListOf(control.id);
  if (!list) return;
  const auto choices = ListChoices(control, model_);
  const size_t fixed = FixedEntries(control, choices.size());
  auto add = [&](size_t i, std::string_view text) { list->AddItem(text, choices[i].code); };
  for (size_t i = 0; i < fixed; ++i) add(i, choices[i].text);
  // Slots count from 1 and follow the fixed entries: with 10 choices, slots 1 to 3 are choices 7
  // to 9. A skipped slot moves the later ones up, so if only slot 2 is held it becomes item 7
  // although it is choice 8. List positions therefore cannot stand for choice positions.
  for (unsigned slot = 1; fixed + slot <= choices.size(); ++slot) {
    if (HasAddedEntry(control.added, slot)) add(fixed + slot - 1, AddedEntryName(control, slot));
  }
}

bool TableFunctionPage::HasAddedEntry(AddedEntries added, unsigned slot) const {
  switch (added) {
    case AddedEntries::WhiteBalanceSlots: {
      // The three low bytes each name one held entry, in any order, and slots 1 to 3 match 10 to
      // 12. A value of 0x000B0A thus holds slots 1 and 2 but not 3.
      const uint32_t present = host_.PwbList();
      for (int shift : {16, 8, 0})
        if (((present >> shift) & 0xFF) == 9 + slot) return true;
      return false;
    }
    case AddedEntries::ParameterSets:
      // Bit 0 is not used for a slot: a mask of 0x0A has bits 1 and 3 set and so holds sets 1 and
      // 3.
      return (host_.ParameterSetMask() & (1u << slot)) != 0;
    case AddedEntries::None:
      break;
  }
  return false;
}

// The string table's name of an added entry, or the list's own text when the
// table lacks it.
std::string TableFunctionPage::AddedEntryName(const FunctionControl& control, unsigned slot) const {
  // Slot 2 gives 4999 + 2 = 5001 for a white balance and 3000 + 200 = 3200 for a parameter set.
  const int id = control.added == AddedEntries::WhiteBalanceSlots
                     ? kWhiteBalanceNames + static_cast<int>(slot)
                     : kParameterSetNames + 100 * static_cast<int>(slot);
  if (const char* name = FindResourceString(id)) return name;
  const auto choices = ListChoices(control, model_);
  const size_t at = FixedEntries(control, choices.size()) + slot - 1;
  return at < choices.size() ? std::string(choices[at].text) : std::string();
}

// ---- The function box's click handling.

void TableFunctionPage::BoxChanged(const FunctionRow& row) {
  FunctionCheckBox box(ButtonOf(row.boxId));
  box.Settle();
  const bool on = box.State() != FunctionState::Empty && IsPresent(row);
  // Enabling comes before the rules, because KeepOne disables one box again. The host is told
  // last, when the controls have reached their final state.
  for (const FunctionControl& control : row.controls) Enable(Control(control.id), on);
  if (on && row.rule == FunctionRule::KeepOne) KeepOne(row);
  if (on && row.rule == FunctionRule::FirstRadio) SelectFirstRadio(row);
  host_.FunctionChanged(row.number);
}

// All disable boxes usable, but never the last one unchecked.
void TableFunctionPage::KeepOne(const FunctionRow& row) {
  std::vector<ui::Button*> boxes;
  size_t checked = 0;
  for (const FunctionControl& control : row.controls) {
    ui::Button* box = control.part == FunctionPart::DisableBox ? ButtonOf(control.id) : nullptr;
    if (!box) continue;
    box->Enable(true);
    boxes.push_back(box);
    if (IsChecked(box)) ++checked;
  }
  // Locks a box just when a single one is clear: of six boxes with five checked, the sixth is
  // disabled, while with four checked all stay usable. Unchecking any box brings the locked one
  // back, since the loop above enables them first.
  if (boxes.empty() || checked + 1 != boxes.size()) return;
  for (ui::Button* box : boxes)
    if (!IsChecked(box)) box->Enable(false);
}

// Keeps a choice that is already there and otherwise makes the first button the choice, so a
// function that is switched on does not stay without one. BoxChanged reports to the host
// afterwards.
void TableFunctionPage::SelectFirstRadio(const FunctionRow& row) {
  ui::Button* first = nullptr;
  for (const FunctionControl& control : row.controls) {
    ui::Button* button = control.part == FunctionPart::Radio ? ButtonOf(control.id) : nullptr;
    if (!button) continue;
    if (IsChecked(button)) return;
    if (!first) first = button;
  }
  if (first) first->SetCheck(ui::CheckState::Checked);
}

// A function the data lacks the entry of: nothing to show and nothing to
// change.
void TableFunctionPage::ShowMissing(const FunctionRow& row) {
  if (ui::Button* box = ButtonOf(row.boxId)) {
    FunctionCheckBox(box).Show(FunctionState::Empty);
    FunctionCheckBox(box).Settle();
    box->Enable(false);
  }
  // The class of a control is not looked at beforehand: each lookup is tried and acts if it finds
  // something. An emptied number box raises no range message, because CheckEdit passes disabled
  // boxes.
  for (const FunctionControl& control : row.controls) {
    Enable(Control(control.id), false);
    if (ui::Button* button = ButtonOf(control.id)) button->SetCheck(ui::CheckState::Unchecked);
    if (ui::ComboBox* list = ListOf(control.id)) list->SetSelection(-1);
    if (auto* edit = ControlAs<ui::Edit>(control.id)) edit->SetTextSilently("");
  }
}

// ---- The three operations.

bool TableFunctionPage::ShowFunction(unsigned number, FunctionState state,
                                     const FunctionSet* values) {
  const FunctionRow* row = RowOf(number);
  ui::Button* button = row ? ButtonOf(row->boxId) : nullptr;
  if (!button) return false;
  // Without values this call changes the state alone, and the presence learned from the last set
  // of values still holds.
  if (values) present_[static_cast<size_t>(row - table_.rows.data())] = values->Has(number);
  if (!IsPresent(*row)) {
    ShowMissing(*row);
    return false;
  }
  button->Enable(true);
  FunctionCheckBox(button).Show(state);
  // The values go in before BoxChanged, so that KeepOne and the first-radio rule work on the new
  // choices and the host is told once they are on screen. A value that could not be shown does not
  // stop this; it only makes the result false.
  const bool shown = values ? ShowValues(*row, *values) : true;
  BoxChanged(*row);
  return shown;
}

bool TableFunctionPage::ShowValues(const FunctionRow& row, const FunctionSet& values) {
  bool shown = true;
  size_t boxes = 0;
  for (const FunctionControl& control : row.controls)
    if (control.part == FunctionPart::DisableBox) ++boxes;
  // Counts the boxes checked so far in table order. With four boxes and a value that has none of
  // their bits, the first three are checked and the fourth stays clear, because 3 + 1 < 4 fails.
  size_t checked = 0;
  bool radiosShown = false;
  for (const FunctionControl& control : row.controls) {
    const uint32_t value = values.Value(row.number, control.value).value_or(0);
    switch (control.part) {
      case FunctionPart::DisableBox: {
        // A disabled mode checks its box, but the last box stays clear.
        const bool check = (value & control.code) == 0 && checked + 1 < boxes;
        if (check) ++checked;
        if (ui::Button* box = ButtonOf(control.id))
          box->SetCheck(check ? ui::CheckState::Checked : ui::CheckState::Unchecked);
        break;
      }
      case FunctionPart::Radio:
        // One call sets the whole row's buttons, so the row's other radio controls are passed
        // over.
        if (!radiosShown) shown &= ShowRadios(row, value);
        radiosShown = true;
        break;
      case FunctionPart::CodeList:
        shown &= ShowCode(control, value);
        break;
      case FunctionPart::NumberList:
        shown &= ShowNumber(control, value);
        break;
      case FunctionPart::NumberEdit:
        ShowEditNumber(control, value);
        break;
    }
  }
  return shown;
}

// The button of the value's code is selected and the others cleared; without
// one the buttons stay as they were.
bool TableFunctionPage::ShowRadios(const FunctionRow& row, uint32_t value) {
  const FunctionControl* match = nullptr;
  for (const FunctionControl& control : row.controls) {
    if (control.part == FunctionPart::Radio && (value & control.mask) == control.code) {
      match = &control;
      break;
    }
  }
  if (!match) return false;
  for (const FunctionControl& control : row.controls) {
    if (control.part != FunctionPart::Radio) continue;
    if (ui::Button* button = ButtonOf(control.id))
      button->SetCheck(&control == match ? ui::CheckState::Checked : ui::CheckState::Unchecked);
  }
  return true;
}

bool TableFunctionPage::ShowCode(const FunctionControl& control, uint32_t value) {
  ui::ComboBox* list = ListOf(control.id);
  if (!list) return false;
  if (const int index = FindEntry(control, value); index >= 0) {
    list->SetSelection(index);
    return true;
  }
  // The list lacks the code, which has two possible causes. If the code belongs to an added
  // choice, the camera does not hold that entry and the user is told; otherwise the control's
  // fallback is selected, or the selection stays as it was when there is none. Both return false.
  const auto choices = ListChoices(control, model_);
  const uint32_t mask = ControlMask(control, model_);
  const size_t fixed = FixedEntries(control, choices.size());
  for (size_t i = fixed; i < choices.size(); ++i) {
    if ((choices[i].code & mask) == (value & mask)) {
      ShowAddedEntryMissing(control, static_cast<unsigned>(i - fixed + 1));
      // The list is looked up again because the message box runs in between, and the earlier
      // pointer may no longer be good when it closes.
      if (ui::ComboBox* again = ListOf(control.id)) again->SetSelection(0);  // "Auto", "Standard"
      return false;
    }
  }
  const int fallback = ListFallback(control, model_);
  if (fallback != kNoChoice) list->SetSelection(fallback);
  return false;
}

bool TableFunctionPage::ShowNumber(const FunctionControl& control, uint32_t value) {
  ui::ComboBox* list = ListOf(control.id);
  if (!list) return false;
  std::vector<std::string_view> texts;
  for (int i = 0; i < list->Count(); ++i) texts.push_back(list->ItemText(i));
  // Entries are found by the number in their text, not by position or item data. Without a match
  // the selection stays as it was.
  const auto index = SelectByNumber(texts, static_cast<long>(value), 1);
  if (!index) return false;
  list->SetSelection(static_cast<int>(*index));
  return true;
}

// Shown silently: the box's click handling stores the function afterwards.
void TableFunctionPage::ShowEditNumber(const FunctionControl& control, uint32_t value) {
  // The division drops the remainder: at a scale of 1000, a value of 6500 would show as 6 and be
  // read back as 6000, as far as the masks keep those bits.
  const uint32_t shown = (value / control.scale) & control.shownMask;
  if (auto* edit = ControlAs<ui::Edit>(control.id)) edit->SetTextSilently(std::to_string(shown));
  EditState* state = StateOf(control);
  // Where the range does not ask for this, the last valid number remains the one taken when the
  // box gained the focus.
  if (state && state->range && state->range->showSetsLastValid) state->lastValid = shown;
}

// A list without a selection has index -1 and gives nothing, which lets callers tell it from an
// entry whose code is 0.
std::optional<uint32_t> TableFunctionPage::CodeAt(const FunctionControl& control, int index) const {
  const ui::ComboBox* list = ListOf(control.id);
  if (!list || index < 0 || index >= list->Count()) return std::nullopt;
  return static_cast<uint32_t>(list->ItemData(index));
}

int TableFunctionPage::FindEntry(const FunctionControl& control, uint32_t code) const {
  const ui::ComboBox* list = ListOf(control.id);
  const uint32_t mask = ControlMask(control, model_);
  for (int i = 0; list && i < list->Count(); ++i) {
    const auto entry = CodeAt(control, i);
    if (entry && (*entry & mask) == (code & mask)) return i;
  }
  return -1;
}

// A personal white balance or parameter set that the camera does not hold.
void TableFunctionPage::ShowAddedEntryMissing(const FunctionControl& control, unsigned slot) {
  const bool whiteBalance = control.added == AddedEntries::WhiteBalanceSlots;
  const std::string text =
      Fill(LoadResourceString(whiteBalance ? kWhiteBalanceMissing : kParameterSetMissing),
           AddedEntryName(control, slot));
  MessageBoxDialog message;
  message.Run(
      text,
      LoadResourceString(whiteBalance ? kWhiteBalanceMissingCaption : kParameterSetMissingCaption),
      mbstyle::kOk | mbstyle::kIconExclamation, host_.Port());
}

bool TableFunctionPage::ReadFunction(unsigned number, FunctionSet& working) {
  const FunctionRow* row = RowOf(number);
  ui::Button* button = row ? ButtonOf(row->boxId) : nullptr;
  if (!button || !IsPresent(*row) || !working.Has(number)) return false;
  // Past the test above the function is always written, state first; a false result from here on
  // means that some list had no selection, not that the working copy is unchanged.
  working.SetState(number, FunctionCheckBox(button).State());
  // Replaces the bits of the control's mask and keeps the others, so controls that share one value
  // do not overwrite each other.
  auto store = [&](const FunctionControl& control, uint32_t bits) {
    const uint32_t old = working.Value(number, control.value).value_or(0);
    working.SetValue(number, control.value, ReplaceBits(old, ControlMask(control, model_), bits));
  };
  bool read = true;
  const FunctionControl* firstBox = nullptr;
  uint32_t allowed = 0;
  const FunctionControl* firstRadio = nullptr;
  std::optional<uint32_t> radioCode;
  for (const FunctionControl& control : row->controls) {
    switch (control.part) {
      case FunctionPart::DisableBox:
        if (!firstBox) {
          firstBox = &control;
          allowed = control.mask;
        }
        // Starts from the full mask and takes out the bit of each checked box, the reverse of
        // ShowValues: with a mask of 0x3F and the box of 0x04 checked, 0x3B remains.
        if (IsChecked(ButtonOf(control.id))) allowed &= ~uint32_t{control.code};
        break;
      case FunctionPart::Radio:
        if (!firstRadio) firstRadio = &control;
        if (!radioCode && IsChecked(ButtonOf(control.id))) radioCode = control.code;
        break;
      case FunctionPart::CodeList: {
        const ui::ComboBox* list = ListOf(control.id);
        const auto code = list ? CodeAt(control, list->Selection()) : std::nullopt;
        // A selected code is stored as it is. Without a selection, 0 is stored and the read fails,
        // except in the P.Fn-25 lists of a profile with clearRowsReadUnselected, where the old
        // setting stays and the read still succeeds.
        if (code) {
          store(control, *code);
        } else if (!(profile_.clearRowsReadUnselected &&
                     control.list == ChoiceList::ClearSetting)) {
          store(control, 0);
          read = false;
        }
        break;
      }
      case FunctionPart::NumberList: {
        const ui::ComboBox* list = ListOf(control.id);
        const int selection = list ? list->Selection() : -1;
        read &= selection >= 0;
        store(control, selection >= 0
                           ? static_cast<uint32_t>(ParseNumber(list->ItemText(selection), 1))
                           : 0);
        break;
      }
      case FunctionPart::NumberEdit:
        store(control, static_cast<uint32_t>(NumberIn(control) * control.scale));
        break;
    }
  }
  // Disable boxes and radio buttons form one value per row, so they are stored once, after the
  // loop, through the first control's mask. With no button checked the code becomes 0, and this
  // does not make the read fail.
  if (firstBox) store(*firstBox, allowed);
  if (firstRadio) store(*firstRadio, radioCode.value_or(0));
  return read;
}

bool TableFunctionPage::DescribeFunction(unsigned number, std::string& line) {
  line.clear();
  const FunctionRow* row = RowOf(number);
  ui::Button* button = row ? ButtonOf(row->boxId) : nullptr;
  if (!button || !IsPresent(*row)) return false;
  FunctionShown shown;
  shown.state = FunctionCheckBox(button).State();
  if (shown.state == FunctionState::Empty) return false;
  bool radioTold = false;
  for (const FunctionControl& control : row->controls) {
    switch (control.part) {
      case FunctionPart::DisableBox:
        // A checked box means the mode is off, so its name goes to the list of what cannot be
        // used; the other parts add a label and text pair.
        if (IsChecked(ButtonOf(control.id)))
          shown.cannotUse.push_back(LoadResourceString(control.nameId));
        break;
      case FunctionPart::Radio:
        if (const ui::Button* radio = ButtonOf(control.id); !radioTold && IsChecked(radio)) {
          shown.items.emplace_back("", radio->Text());
          radioTold = true;
        }
        break;
      case FunctionPart::CodeList:
      case FunctionPart::NumberList:
        if (const ui::ComboBox* list = ListOf(control.id); list && list->Selection() >= 0)
          shown.items.emplace_back(LabelOf(control), list->ItemText(list->Selection()));
        break;
      case FunctionPart::NumberEdit:
        if (const ui::Window* edit = Control(control.id); edit && !edit->Text().empty())
          shown.items.emplace_back(LabelOf(control), edit->Text());
        break;
    }
  }
  line = ComposeFunctionLine(number, shown);
  return !line.empty();
}

std::string TableFunctionPage::LabelOf(const FunctionControl& control) const {
  const ui::Window* label = control.labelId ? Control(control.labelId) : nullptr;
  return label ? label->Text() : std::string();
}

// ---- The range checks of the edit boxes.

TableFunctionPage::EditState* TableFunctionPage::StateOf(const FunctionControl& control) {
  // Compares addresses, so the control has to be the table's own element. Controls other than
  // number boxes have no state and give null.
  for (EditState& state : edits_)
    if (state.control == &control) return &state;
  return nullptr;
}

long TableFunctionPage::NumberIn(const FunctionControl& control) const {
  const ui::Window* edit = Control(control.id);
  return edit ? ParseNumber(edit->Text(), 1) : 0;
}

const EditRange* TableFunctionPage::RangeOf(const FunctionControl& control) const {
  switch (control.range) {
    case EditCheck::FrameLimit:
      return &profile_.frameLimit;
    case EditCheck::Timer:
      return &TimerRange();
    case EditCheck::None:
      break;
  }
  return nullptr;
}

bool TableFunctionPage::CheckRanges() {
  // Stops at the first box that fails, so the user gets one message at a time and the focus ends
  // in that box.
  for (EditState& state : edits_)
    if (state.range && !CheckEdit(state)) return false;
  return true;
}

void TableFunctionPage::EditLostFocus(const FunctionControl& control, ui::WindowHandle gainsFocus) {
  EditState* state = StateOf(control);
  // The focus that a failed check moves back to its box is not the user's.
  if (restoring_ || !state || !state->range) return;
  // Moving to the dialog itself or to Load Settings, Reset or Cancel skips the check if the range
  // allows it. OK and Apply are not among them, so moving there still checks the number.
  if (state->range->passesToDialogButtons && GoesToDialogButton(gainsFocus)) return;
  CheckEdit(*state);
}

bool TableFunctionPage::GoesToDialogButton(ui::WindowHandle window) const {
  ui::Window* page = GetWindow();
  const ui::Window* dialog = page ? page->TopLevel() : nullptr;
  const ui::Window* to = ui::FromHandle(window);
  if (!dialog || !to) return false;
  if (to == dialog) return true;
  // Ids are unique only among the children of one window, so a control on a page that happens to
  // have one of these ids must not count as the dialog's button.
  if (to->Parent() != dialog) return false;
  using namespace pfpageids;
  return to->Id() == kDialogLoadSettings || to->Id() == kDialogReset || to->Id() == kDialogCancel;
}

// Passes while another range message is on screen, while the box is disabled
// (its function is empty or missing) and once the dialog is ending.
bool TableFunctionPage::CheckEdit(EditState& state) {
  const FunctionControl& control = *state.control;
  const EditRange& range = *state.range;
  const auto inRange = [&](long n) { return n >= range.minimum && n <= range.maximum; };
  const auto* edit = ControlAs<ui::Edit>(control.id);
  if (messageShown_ || IsEnding() || !edit || !edit->IsEnabled()) return true;
  if (!edit->Text().empty() && inRange(NumberIn(control))) return true;
  // Taken before the message: the focus that comes back to the box when it
  // closes would make the rejected number the last valid one.
  long restored = state.lastValid;
  // The number to restore can itself be out of range, such as the 0 of a box opened without a
  // default. Then the host's default is taken, scaled and masked as for display, and without one
  // the range's minimum.
  if (!inRange(restored)) {
    const std::optional<uint32_t> value = host_.DefaultValue(state.number, control.value);
    restored =
        value ? static_cast<long>((*value / control.scale) & control.shownMask) : range.minimum;
  }

  // Opening the message takes the focus from the box, which would start this check again; the flag
  // makes that second call pass.
  messageShown_ = true;
  MessageBoxDialog message;
  message.Run(range.messageId, range.captionId, mbstyle::kOk | mbstyle::kIconExclamation,
              host_.Port());
  messageShown_ = false;
  auto* box = ControlAs<ui::Edit>(control.id);
  if (IsEnding() || !box) return false;
  // Set with notification, unlike the silent texts elsewhere, since the rejected number has
  // already been reported to the host and has to be replaced there too.
  box->SetText(std::to_string(restored));  // stored through FunctionChanged
  state.lastValid = restored;
  // Raised around SetFocus alone: the box that loses the focus here is not checked, while the
  // user's next move is.
  restoring_ = true;
  ui::SetFocus(box);
  restoring_ = false;
  box->SelectAll();
  box->ScrollToCaret();
  return false;
}

// ---- Commands and the registered messages.

void TableFunctionPage::OnCommand(int id, ui::Notification code) {
  // Id 2 is the dialog's Cancel. A click with that id that arrives at the page is passed up two
  // levels, and other commands end here.
  if (code != Notification::Clicked || id != 2) return;
  SendToGrandparent(Handle(), ui::msg::Command, ui::MakeCommand(2, code), 0);
}

std::vector<std::unique_ptr<FunctionPage>> MakeFunctionPages(FunctionPageHost& host) {
  std::vector<std::unique_ptr<FunctionPage>> pages;
  // Pages come out in tab order without the tabs that have no table, so a page's index equals its
  // tab's index just as long as such tabs stand at the end.
  for (const PersonalFunctionTab& tab : host.Profile().tabs)
    if (tab.functions) pages.push_back(std::make_unique<TableFunctionPage>(host, tab));
  return pages;
}

}  // namespace csu
