/*
 * Shows the camera's identity, time, owner name and cards on a dialog page, keeps the shown time
 * running, and writes time and owner name back on Apply. Init supplies the port and the year range
 * that the window's initialisation relies on, so it comes first. While the timer runs, the fields
 * show a time taken from the camera or the PC; an edit by the user stops it, and Apply then takes
 * the time from the fields. Changes are announced to the main dialog by messages, and failures are
 * recorded in endCode_ before they are reported.
 */
#include "maindialogs/BasicSettingsPage.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/MessageBoxDialog.h"
#include "dialogs/Messages.h"
#include "dialogs/Relays.h"
#include "dialogs/ReportError.h"
#include "entry/CameraPort.h"
#include "maindialogs/CameraIdentityText.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/ResourceStrings.h"
#include "ui/controls/Edit.h"
#include "ui/controls/UpDown.h"
#include "ui/core/WindowTable.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"

namespace csu {
namespace {

using namespace mainids;

// The position here is the index used for layout_.fields and FieldTexts too. The date fields must
// stay the first three, because IsDateIndex tests for i < 3.
constexpr int kFieldIds[kFieldCount] = {kDateField1, kDateField2,  kDateField3,
                                        kHourField,  kMinuteField, kAmPmField};
constexpr uint32_t kClockTimer = 1;
constexpr uint32_t kFlagBodyId = 0x400000;
constexpr size_t kOwnerNameLimit = 31;
// Applied to the name read from the camera and to the edit's text alike, so that OwnerNameChanged
// compares strings cut at the same length.
constexpr size_t kOwnerNameReadLimit = 511;

bool IsDateIndex(size_t i) {
  return i < 3;
}

// The index of a date or time field, or -1.
int FieldIndexOf(int controlId) {
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (kFieldIds[i] == controlId) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

BasicSettingsPage::BasicSettingsPage()
    : StandardPage(OriginCode::BasicSettingsPage), cards_(*this, endCode_) {
  // Each handler captures the index by value, so one set of methods serves all the fields and
  // still knows which one raised the event.
  for (size_t i = 0; i < kFieldCount; ++i) {
    On(kFieldIds[i], ui::Notification::EditChanged,
       [this, i](const ui::NotifyEvent&) -> ui::LResult {
         FieldChanged(i);
         return 0;
       });
    On(kFieldIds[i], ui::Notification::FocusGained,
       [this, i](const ui::NotifyEvent&) -> ui::LResult {
         FieldFocused(i);
         return 0;
       });
    On(kFieldIds[i], ui::Notification::FocusLost,
       [this, i](const ui::NotifyEvent& e) -> ui::LResult {
         FieldLeft(i, e);
         return 0;
       });
  }
  On(kDateSpin, ui::Notification::Delta, &BasicSettingsPage::DateSpin);
  On(kTimeSpin, ui::Notification::Delta, &BasicSettingsPage::TimeSpin);
  On(kFromPc, ui::Notification::Clicked, &BasicSettingsPage::FromPc);
  On(kOwnerName, ui::Notification::EditChanged, &BasicSettingsPage::OwnerNameChanged);
  On(kFormat, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    cards_.Format();
    return 0;
  });
  Launch(kParameters, developingDialog_);
}

BasicSettingsPage::~BasicSettingsPage() = default;

void BasicSettingsPage::Init(CameraPort& port, ModelKind kind) {
  SetPort(&port);
  kind_ = kind;
  earliestYear_ = EarliestYear(kind);
  endCode_ = EndCode(OriginCode::BasicSettingsPage);
}

bool BasicSettingsPage::OnInitDialog() {
  // Clears what an earlier showing of the same page object may have left behind.
  clockRunning_ = usePcTime_ = spunByUser_ = fillingFields_ = false;
  messageOnScreen_ = skipNextCheck_ = false;
  clockSecond_ = -1;
  endCode_ = EndCode(OriginCode::BasicSettingsPage);

  for (size_t i = 0; i < kAmPmIndex; ++i) {
    if (auto* field = ControlAs<ui::Edit>(kFieldIds[i])) field->SetDigitsOnly(true);
  }
  const std::pair<int, const char*> separators[] = {
      {kDateSeparator1, "/"}, {kDateSeparator2, "/"}, {kTimeSeparator, ":"}};
  for (const auto& [id, text] : separators) {
    if (auto* edit = ControlAs<ui::Edit>(id)) edit->SetTextSilently(text);
  }
  auto* owner = ControlAs<ui::Edit>(kOwnerName);
  // The previous input method setting is kept so that OnDestroy can put it back; the separate flag
  // records that there is something to restore.
  if (owner && HasSingleByteOwnerName(kind_)) {
    ownerInputMethod_ = owner->SetInputMethodEnabled(false);
    ownerInputMethodChanged_ = true;
  }
  const bool parameters = kind_ == ModelKind::Beta;
  for (int id : {kParameters, kParametersLine}) {
    if (ui::Window* w = Control(id)) {
      w->Show(parameters);
      w->Enable(parameters);
    }
  }
  cards_.Prepare();

  am_ = LoadResourceString(kStrAm);
  pm_ = LoadResourceString(kStrPm);
  ownerCharacterLimit_ = LeadingNumber(LoadResourceString(kStrOwnerLimit));

  const ui::Locale& locale = *ui::Services().locale;
  // The locale's order decides which of the three date fields holds day, month or year, and its
  // clock whether the AM/PM field is shown. The limits below and all formatting and parsing of the
  // fields depend on this layout.
  layout_ = LayOutDateFields(locale.Order(), locale.Uses24HourClock(), earliestYear_);
  for (size_t i = 0; i < kAmPmIndex; ++i) {
    if (auto* field = ControlAs<ui::Edit>(kFieldIds[i])) field->SetLimit(layout_.fields[i].width);
  }
  if (ui::Window* ampm = Control(kAmPmField)) ampm->Show(layout_.twelveHour);
  if (owner) owner->SetLimit(kOwnerNameLimit);

  auto* dateSpin = ControlAs<ui::UpDown>(kDateSpin);
  auto* timeSpin = ControlAs<ui::UpDown>(kTimeSpin);
  // Until a field gets the focus, the spin controls act on the first date field and the hour, and
  // lastField_ names the first date field as well.
  if (dateSpin) dateSpin->SetBase(10), dateSpin->SetBuddy(ControlHandle(kDateField1));
  if (timeSpin) timeSpin->SetBase(10), timeSpin->SetBuddy(ControlHandle(kHourField));
  lastField_ = kDateField1;

  // Comes last because showing the time needs layout_, am_ and pm_, and filtering the owner name
  // needs its limit.
  if (!LoadCameraData()) {
    Report();
    return false;
  }
  return true;
}

// Reads the camera's values one after the other and stops at the first failure; texts already set
// by then stay in their controls.
bool BasicSettingsPage::LoadCameraData() {
  auto fail = [this] {
    endCode_.SetCompulsory(ErrorNumber::Communication);
    return false;
  };
  DeviceInfo info;
  if (!Port() || !Port()->GetDeviceInfo(info)) return fail();
  modelName_ = info.ModelName();
  if (ui::Window* w = Control(kModelName)) w->SetText(modelName_);

  std::string firmware;
  if (!Port() || !Port()->GetFirmwareVersion(firmware)) return fail();
  if (ui::Window* w = Control(kFirmware)) w->SetText(FirmwareText(firmware, kind_));

  uint32_t flags = 0;
  if (!Port() || !Port()->GetCameraFlags(flags)) return fail();
  std::string bodyText;
  // The body id is requested only when the camera sets this flag; otherwise its text is emptied
  // and its label disabled.
  if (flags & kFlagBodyId) {
    uint32_t bodyId = 0;
    if (!Port() || !Port()->GetBodyId(bodyId)) return fail();
    bodyText = BodyIdText(bodyId, kind_);
  }
  if (ui::Window* w = Control(kBodyId)) w->SetText(bodyText);
  if (ui::Window* w = Control(kBodyIdLabel)) w->Enable((flags & kFlagBodyId) != 0);

  // ReadCameraTime has already recorded its error, which may be Internal when the timer cannot
  // start, so fail() is not used here.
  if (!ReadCameraTime()) return false;

  std::string owner;
  if (!Port() || !Port()->GetOwnerName(owner)) return fail();
  // Stored before the edit is filled, because the change this raises makes OwnerNameChanged
  // compare the text with it.
  cameraOwnerName_ = owner.substr(0, kOwnerNameReadLimit);
  if (ui::Window* w = Control(kOwnerName)) w->SetText(cameraOwnerName_);

  // A card read that fails is a failure of the page, like a failed battery read.
  return cards_.RefreshMemoryCards() && cards_.RefreshBattery();
}

// A camera year outside the range is not a failure: the user is told, the PC's time is tried
// instead, and the result is true even when that is out of range too and the fields stay empty.
bool BasicSettingsPage::ReadCameraTime() {
  ui::DateTime time;
  if (!Port() || !Port()->GetCameraTime(time)) {
    endCode_.SetCompulsory(ErrorNumber::Communication);
    return false;
  }
  if (time.year >= earliestYear_ && time.year <= kLatestYear) {
    if (!StartClock(time.second)) return false;
    ShowTime(time);
    return true;
  }
  MessageBoxDialog box;
  box.Run(kStrCameraYearRange, kStrCameraSettings, mbstyle::kIconExclamation | mbstyle::kOk,
          Port());
  const bool taken = TakePcTime();
  usePcTime_ = true;
  // The button stays enabled only when the PC's time could not be taken. The change flag is set
  // because the page no longer shows the camera's own time.
  EnableFromPc(!taken);
  SendToMainDialog(Messages().setChangeStateFlag);
  return true;
}

bool BasicSettingsPage::TakePcTime() {
  const ui::DateTime now = ui::Services().localTime->Now();
  if (now.year >= earliestYear_ && now.year <= kLatestYear) {
    StartClock(now.second);
    ShowTime(now);
    return true;
  }
  MessageBoxDialog box;
  box.Run(kStrPcYearRange, kStrCameraSettings, mbstyle::kIconExclamation | mbstyle::kOk, Port());
  for (int id : kFieldIds) {
    // Emptied silently, so that no time outside the range is left on the page.
    if (auto* field = ControlAs<ui::Edit>(id)) field->SetTextSilently("");
  }
  return false;
}

void BasicSettingsPage::FromPc() {
  const bool taken = TakePcTime();
  usePcTime_ = true;
  EnableFromPc(!taken);
  SendToMainDialog(Messages().setChangeStateFlag);
}

void BasicSettingsPage::ShowTime(const ui::DateTime& time) {
  const FieldTexts texts = ShowDateTime(layout_, time, am_, pm_);
  // Tells FieldChanged that the texts come from the program. Without it, filling the fields would
  // stop the clock and mark the page as changed.
  fillingFields_ = true;
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (ui::Window* field = Control(kFieldIds[i])) field->SetText(texts[i]);
  }
  fillingFields_ = false;
}

FieldTexts BasicSettingsPage::Texts() const {
  FieldTexts texts;
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (ui::Window* field = Control(kFieldIds[i])) texts[i] = field->Text();
  }
  return texts;
}

bool BasicSettingsPage::StartClock(int second) {
  // A clock already running from the same second is left alone, so its current interval is not
  // begun anew.
  if (clockRunning_ && second == clockSecond_) return true;
  if (!clock_.Start(Handle(), kClockTimer, FirstClockInterval(second))) {
    clockRunning_ = false;
    endCode_.SetCompulsory(ErrorNumber::Internal);
    return false;
  }
  clockRunning_ = true;
  firstInterval_ = true;
  clockSecond_ = second;
  return true;
}

void BasicSettingsPage::StopClock() {
  clock_.Stop();
  clockRunning_ = false;
  clockSecond_ = -1;
}

void BasicSettingsPage::OnTimer(uint32_t timerId) {
  if (timerId == kClockTimer && clockRunning_) ClockTick();
}

void BasicSettingsPage::ClockTick() {
  // The first interval depends on the second at which the clock was started; after it has passed,
  // the timer is set to whole minutes.
  if (firstInterval_) {
    firstInterval_ = false;
    clock_.Start(Handle(), kClockTimer, 60000);
  }
  // The fields themselves hold the running time: it is parsed from them, advanced by a minute and
  // shown again. With 10:59 in the fields, a tick gives 11:00.
  ShowTime(AddOneMinute(ReadDateTime(layout_, Texts(), pm_), earliestYear_));
}

void BasicSettingsPage::FieldChanged(size_t index) {
  auto* field = ControlAs<ui::Edit>(kFieldIds[index]);
  if (!field) return;
  // Only the maximum is enforced during typing, since a value that is still too small may be
  // unfinished. With a maximum of 12, typing 13 is undone and the text selected for overtyping.
  if (index != kAmPmIndex && LeadingNumber(field->Text()) > layout_.fields[index].maximum) {
    field->Undo();
    field->SelectAll();
  }
  if (fillingFields_) return;
  StopClock();
  EnableFromPc(true);
  SendToMainDialog(Messages().setChangeStateFlag);
}

void BasicSettingsPage::FieldFocused(size_t index) {
  // Remembered for CheckDateOnLeave, which has to know the field to check and refocus when no next
  // control is given.
  lastField_ = kFieldIds[index];
  const int spin = IsDateIndex(index) ? kDateSpin : kTimeSpin;
  // The spin handlers find their target through the buddy, so it has to follow the focus within
  // its group.
  if (auto* upDown = ControlAs<ui::UpDown>(spin)) upDown->SetBuddy(ControlHandle(kFieldIds[index]));
}

void BasicSettingsPage::FieldLeft(size_t index, const ui::NotifyEvent& e) {
  CheckLeaving(static_cast<int>(index), e.related);
}

bool BasicSettingsPage::CheckDateOnLeave(ui::WindowHandle nextControl) {
  const int index = FieldIndexOf(lastField_);
  // A null handle must not go this way: CheckLeaving accepts it without a check, whereas here it
  // has to lead to validation.
  if (nextControl) return CheckLeaving(index, nextControl);
  if (messageOnScreen_) return true;
  if (skipNextCheck_) {
    skipNextCheck_ = false;
    return true;
  }
  return Validate(lastField_, false);
}

bool BasicSettingsPage::CheckLeaving(int index, ui::WindowHandle nextControl) {
  // The message box takes the focus itself; without this test, that focus change could start
  // another check while the message is up.
  if (messageOnScreen_) return true;
  if (skipNextCheck_) {
    skipNextCheck_ = false;
    return true;
  }
  ui::Window* next = ui::FromHandle(nextControl);
  ui::Window* page = GetWindow();
  // The focus left for the main dialog itself, another top-level window (a
  // dialog that opened) or the tab control, whose tab change is checked on
  // its own: nothing to check here.
  if (index < 0 || !next || !page || next->IsTopLevel() || next->TopLevel() != page->TopLevel() ||
      next == page->Parent()) {
    return true;
  }
  bool changesGroup = false;
  if (next->IsDescendantOf(page)) {
    // The button is meant to replace all the fields, so bad input in them need not hold the user
    // back.
    if (next->Id() == kFromPc) return true;
    const int to = FieldIndexOf(next->Id());
    // Moves within the date or within the time are not checked, so that a combination such as 31
    // February can exist while the user is still on the way to the month field.
    if (to >= 0 &&
        IsDateIndex(static_cast<size_t>(index)) == IsDateIndex(static_cast<size_t>(to))) {
      return true;
    }
    changesGroup = to >= 0;
  }
  return Validate(kFieldIds[index], changesGroup);
}

bool BasicSettingsPage::Validate(int fieldToRefocus, bool skipNextCheck) {
  // Checks all fields together, not just the one being left.
  if (CheckFields(layout_, Texts())) return true;
  endCode_.SetInvalidInput();
  messageOnScreen_ = true;
  ReportError(Handle(), endCode_, Port());
  messageOnScreen_ = false;
  // Needed when the focus had moved to a field of the other group. Setting it back makes that
  // field lose the focus, which would run the check again and show a second message. After a move
  // to a control that is no date or time field, no such check follows, and the flag would swallow
  // a later genuine one.
  if (skipNextCheck) skipNextCheck_ = true;
  if (ui::Window* field = Control(fieldToRefocus)) ui::SetFocus(field);
  return false;
}

ui::LResult BasicSettingsPage::DateSpin(const ui::NotifyEvent& e) {
  auto* spin = ControlAs<ui::UpDown>(kDateSpin);
  ui::Window* buddy = spin ? ui::FromHandle(spin->Buddy()) : nullptr;
  const int index = buddy ? FieldIndexOf(buddy->Id()) : -1;
  // Nothing is stepped unless the buddy is a date field.
  if (index < 0 || !IsDateIndex(static_cast<size_t>(index))) return 1;
  StepField(kFieldIds[index], e.delta);
  // Keeps OwnerNameChanged from withdrawing the change flag after the date was stepped.
  spunByUser_ = true;
  return 1;
}

ui::LResult BasicSettingsPage::TimeSpin(const ui::NotifyEvent& e) {
  auto* spin = ControlAs<ui::UpDown>(kTimeSpin);
  ui::Window* buddy = spin ? ui::FromHandle(spin->Buddy()) : nullptr;
  const int index = buddy ? FieldIndexOf(buddy->Id()) : -1;
  if (index < 0 || IsDateIndex(static_cast<size_t>(index))) return 1;
  StopClock();
  EnableFromPc(true);
  if (static_cast<size_t>(index) == kAmPmIndex) {
    // Any text other than the AM text becomes AM. With a 24-hour layout the text stays as it is.
    if (layout_.twelveHour) buddy->SetText(buddy->Text() == am_ ? pm_ : am_);
    return 1;
  }
  StepField(kFieldIds[index], e.delta);
  return 1;
}

void BasicSettingsPage::StepField(int fieldId, int delta) {
  const int index = FieldIndexOf(fieldId);
  auto* field = ControlAs<ui::Edit>(fieldId);
  if (index < 0 || !field) return;
  const DateField& f = layout_.fields[static_cast<size_t>(index)];
  if (f.kind == FieldKind::None) return;
  // Clamped before stepping, so a 0 in a field from 1 to 12 counts as 1 and a step up gives 2.
  int value = std::clamp<int>(LeadingNumber(field->Text()), f.minimum, f.maximum);
  // Only the sign of delta matters, so one event moves the value by one. In a field from 1 to 12,
  // 12 steps up to 1 and 1 steps down to 12.
  value += delta > 0 ? 1 : -1;
  if (value > f.maximum) value = f.minimum;
  if (value < f.minimum) value = f.maximum;
  char format[16];
  char text[32];
  // Builds the format from the field's width: 2 gives "%02d", which shows 5 as "05".
  std::snprintf(format, sizeof format, "%%0%dd", static_cast<int>(f.width));
  std::snprintf(text, sizeof text, format, value);
  field->SetText(text);
  field->SelectAll();
  EnableFromPc(true);
}

void BasicSettingsPage::OwnerNameChanged() {
  // For these models the name is not filtered or compared; a change simply marks the page as
  // changed.
  if (!HasSingleByteOwnerName(kind_)) {
    SendToMainDialog(Messages().setChangeStateFlag);
    return;
  }
  ui::Window* owner = Control(kOwnerName);
  if (!owner) return;
  const std::string text = owner->Text().substr(0, kOwnerNameReadLimit);
  // The corrected text comes back through this handler, so the filter has to leave its own result
  // unchanged or the handler would keep calling itself.
  const std::string filtered = FilterOwnerName(text, ownerCharacterLimit_);
  if (filtered != text) {
    owner->SetText(filtered);  // raises a new change
    return;
  }
  // Restoring the camera's name withdraws the change flag only if the time is untouched as well; a
  // stopped clock means that a field was edited.
  const bool unchanged = text == cameraOwnerName_ && !usePcTime_ && !spunByUser_ && clockRunning_;
  SendToMainDialog(unchanged ? Messages().resetChangeStateFlag : Messages().setChangeStateFlag);
}

bool BasicSettingsPage::Apply() {
  auto invalid = [this] {
    endCode_.SetInvalidInput();
    Report();
    return false;
  };
  auto fail = [this](ErrorNumber number) {
    endCode_.SetCompulsory(number);
    Report();
    return false;
  };
  bool writeTime = true;
  ui::DateTime time{};
  // A running clock without usePcTime_ still shows the camera's own time, so there is nothing to
  // write. With usePcTime_, the PC's clock is read afresh, because the fields hold no seconds. A
  // stopped clock means that the user's fields count.
  if (clockRunning_) {
    if (usePcTime_) {
      time = ui::Services().localTime->Now();
      if (!CheckDateTime(time, earliestYear_)) return invalid();
    } else {
      writeTime = false;
    }
  } else {
    const FieldTexts texts = Texts();
    if (!CheckFields(layout_, texts)) return invalid();
    time = ReadDateTime(layout_, texts, pm_);
  }
  if (writeTime) {
    if (!Port() || !Port()->SetCameraTime(time)) return fail(ErrorNumber::Communication);
    // The page's clock restarts from the second just written, and clearing usePcTime_ keeps a
    // further Apply from writing the time again unless it is changed.
    if (!StartClock(time.second)) return fail(ErrorNumber::Internal);
    usePcTime_ = false;
  }
  ui::Window* owner = Control(kOwnerName);
  const std::string name = owner ? owner->Text().substr(0, kOwnerNameReadLimit) : std::string();
  // The time has been written by now, so a failure here leaves the new time in the camera although
  // Apply returns false.
  if (!Port() || !Port()->SetOwnerName(name)) return fail(ErrorNumber::Communication);
  SendToMainDialog(Messages().resetChangeStateFlag);
  return true;
}

void BasicSettingsPage::Report() {
  ReportError(Handle(), endCode_, Port());
}

void BasicSettingsPage::SendToMainDialog(uint32_t message) {
  // The page's parent is the tab control, so the main dialog is one level further up.
  SendToGrandparent(Handle(), message, 1, 0);
}

void BasicSettingsPage::EnableFromPc(bool enabled) {
  if (ui::Window* w = Control(kFromPc)) w->Enable(enabled);
}

void BasicSettingsPage::OnColorRequest(ui::Window& control, ui::ControlColors& colors) {
  switch (control.Id()) {
    case kDateFrame:
    case kTimeFrame:
    case kDateSeparator1:
    case kDateSeparator2:
    case kTimeSeparator:
    case kAmPmField:
      // Each date or time group looks like one edit box.
      colors.textSet = colors.backgroundSet = true;
      colors.text = 0x000000;
      colors.background = 0xFFFFFF;
      break;
    default:
      break;
  }
}

void BasicSettingsPage::OnDestroy() {
  // Stopped first, so that no tick works on fields that are going away.
  StopClock();
  cards_.ReleaseIcon();
  if (ownerInputMethodChanged_) {
    if (auto* owner = ControlAs<ui::Edit>(kOwnerName))
      owner->SetInputMethodEnabled(ownerInputMethod_);
    ownerInputMethodChanged_ = false;
  }
}

}  // namespace csu
