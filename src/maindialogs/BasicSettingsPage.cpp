/*
 * Fills the basic settings page from the camera, lets its date and time fields run on as a clock,
 * and writes the time and the owner name back on Apply. Init has to come before OnInitDialog,
 * which reads the profile. state_ tracks whether the fields show the camera's time, the PC's time
 * or an entry of the user's, and Apply chooses from that what to write. Steps that fail while
 * reading the time or starting the clock set endCode_ and return; their callers report it.
 */
#include "maindialogs/BasicSettingsPage.h"

#include <algorithm>
#include <cstdio>

#include "camera/CameraPort.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/Messages.h"
#include "dialogs/Relays.h"
#include "dialogs/ReportError.h"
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

// The order matters: the three date fields come first, then hour, minute and AM/PM. The same index
// selects the entry in layout_.fields and in FieldTexts.
constexpr int kFieldIds[kFieldCount] = {kDateField1, kDateField2,  kDateField3,
                                        kHourField,  kMinuteField, kAmPmField};
constexpr uint32_t kClockTimer = 1;
constexpr uint32_t kFlagBodyId = 0x400000;
constexpr size_t kOwnerNameLimit = 31;
// Cuts the name read from the camera and the one taken from the edit field; typing is held to
// kOwnerNameLimit.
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
  for (size_t i = 0; i < kFieldCount; ++i) {
    // i is captured by value, so each handler keeps the index of its own field after the loop.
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
  On(kFormatCallReturned, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    cards_.FormatCallReturned();
    return 0;
  });
}

BasicSettingsPage::~BasicSettingsPage() = default;

// Keeps a pointer to the profile, so the profile must outlive the page's use of it.
void BasicSettingsPage::Init(CameraPort& port, const ModelProfile& profile) {
  SetPort(&port);
  profile_ = &profile;
  // "Parameters..." (model kind 2) opens the developing-parameter dialog.
  Launch(kParameters, profile.developingParameters);
  endCode_ = EndCode(OriginCode::BasicSettingsPage);
}

bool BasicSettingsPage::OnInitDialog() {
  state_.Open();
  // Each opening starts with a fresh end code, so that an error of an earlier opening is not
  // carried over.
  endCode_ = EndCode(OriginCode::BasicSettingsPage);

  // Stops before the AM/PM field, which holds a word and not a number.
  for (size_t i = 0; i < kAmPmIndex; ++i) {
    if (auto* field = ControlAs<ui::Edit>(kFieldIds[i])) field->SetDigitsOnly(true);
  }
  const std::pair<int, const char*> separators[] = {
      {kDateSeparator1, "/"}, {kDateSeparator2, "/"}, {kTimeSeparator, ":"}};
  for (const auto& [id, text] : separators) {
    if (auto* edit = ControlAs<ui::Edit>(id)) edit->SetTextSilently(text);
  }
  auto* owner = ControlAs<ui::Edit>(kOwnerName);
  if (owner && profile_->singleByteOwner) {
    // The value returned here is handed back in OnDestroy; the flag records that there is
    // something to restore.
    ownerInputMethod_ = owner->SetInputMethodEnabled(false);
    ownerInputMethodChanged_ = true;
  }
  const bool parameters = profile_->developingParameters != nullptr;
  for (int id : {kParameters, kParametersLine}) {
    if (ui::Window* w = Control(id)) {
      w->Show(parameters);
      w->Enable(parameters);
    }
  }
  cards_.Prepare();

  // These texts and layout_ must be ready before LoadCameraData, which shows the time with them.
  am_ = LoadResourceString(kStrAm);
  pm_ = LoadResourceString(kStrPm);
  ownerCharacterLimit_ = LeadingNumber(LoadResourceString(kStrOwnerLimit));

  const ui::Locale& locale = *ui::Services().locale;
  layout_ = LayOutDateFields(locale.Order(), locale.Uses24HourClock(), profile_->earliestYear);
  for (size_t i = 0; i < kAmPmIndex; ++i) {
    if (auto* field = ControlAs<ui::Edit>(kFieldIds[i])) field->SetLimit(layout_.fields[i].width);
  }
  // Every field is named by "Date and Time:"; a screen reader says which part it holds.
  for (size_t i = 0; i < kFieldCount; ++i) {
    // Indexed by the numeric value of FieldKind, so the words must stay in the order of that enum.
    static constexpr const char* kParts[] = {"", "Year", "Month", "Day", "Hour", "Minute", "AM/PM"};
    if (ui::Window* field = Control(kFieldIds[i]))
      field->SetDescription(kParts[static_cast<size_t>(layout_.fields[i].kind)]);
  }
  if (ui::Window* ampm = Control(kAmPmField)) ampm->Show(layout_.twelveHour);
  if (owner) owner->SetLimit(kOwnerNameLimit);

  auto* dateSpin = ControlAs<ui::UpDown>(kDateSpin);
  auto* timeSpin = ControlAs<ui::UpDown>(kTimeSpin);
  // Each spin control starts on the first field of its group; FieldFocused moves it to whichever
  // field gets the focus.
  if (dateSpin) dateSpin->SetBase(10), dateSpin->SetBuddy(ControlHandle(kDateField1));
  if (timeSpin) timeSpin->SetBase(10), timeSpin->SetBuddy(ControlHandle(kHourField));
  // Gives CheckDateOnLeave a field to go back to even when the user has not yet been in one.
  state_.FieldFocused(kDateField1);

  if (!LoadCameraData()) {
    Report();
    return false;
  }
  return true;
}

// Stops at the first camera call that fails, leaving the controls after it unfilled.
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
  if (ui::Window* w = Control(kFirmware))
    w->SetText(FirmwareText(firmware, profile_->firmwareThreeGroups));

  uint32_t flags = 0;
  if (!Port() || !Port()->GetCameraFlags(flags)) return fail();
  std::string bodyText;
  // The body id is asked for only when the camera reports this flag; otherwise the text stays
  // empty and its label is disabled.
  if (flags & kFlagBodyId) {
    uint32_t bodyId = 0;
    if (!Port() || !Port()->GetBodyId(bodyId)) return fail();
    bodyText = BodyIdText(bodyId, profile_->bodyId);
  }
  if (ui::Window* w = Control(kBodyId)) w->SetText(bodyText);
  if (ui::Window* w = Control(kBodyIdLabel)) w->Enable((flags & kFlagBodyId) != 0);

  // ReadCameraTime has set the end code itself, perhaps to Internal for a clock that did not
  // start, so fail() with its Communication error is not used here.
  if (!ReadCameraTime()) return false;

  std::string owner;
  if (!Port() || !Port()->GetOwnerName(owner)) return fail();
  // Stored before SetText, because that raises a change and OwnerNameChanged compares the text
  // with this copy. The time is read earlier for the same reason: the comparison also asks whether
  // the camera's time is untouched.
  cameraOwnerName_ = owner.substr(0, kOwnerNameReadLimit);
  if (ui::Window* w = Control(kOwnerName)) w->SetText(cameraOwnerName_);

  // A card read that fails is a failure of the page, like a failed battery read.
  return cards_.RefreshMemoryCards() && cards_.RefreshBattery();
}

// Shows the camera's time if its year lies between the profile's earliest year and kLatestYear,
// both included. Otherwise it tells the user and falls back to the PC's time. A PC clock out of
// range as well is not a failure: the page opens with empty fields.
bool BasicSettingsPage::ReadCameraTime() {
  ui::DateTime time;
  if (!Port() || !Port()->GetCameraTime(time)) {
    endCode_.SetCompulsory(ErrorNumber::Communication);
    return false;
  }
  if (time.year >= profile_->earliestYear && time.year <= kLatestYear) {
    if (!StartClock(DateTimeState::Shown::CameraTime, time.second)) return false;
    ShowTime(time);
    return true;
  }
  MessageBoxDialog box;
  box.Run(kStrCameraYearRange, kStrCameraSettings, mbstyle::kIconExclamation | mbstyle::kOk,
          Port());
  const PcTime taken = TakePcTime();
  if (taken == PcTime::ClockFailed) return false;
  // The button stays enabled only when the PC's time could not be taken; once it is shown there is
  // nothing more to fetch.
  EnableFromPc(taken != PcTime::Taken);
  // What the fields show is no longer the camera's time, so there is something to apply.
  SendToMainDialog(Messages().setChangeStateFlag);
  return true;
}

// OutOfRange has already been explained to the user in a message box, while ClockFailed has only
// set the end code and is left for the caller to report.
BasicSettingsPage::PcTime BasicSettingsPage::TakePcTime() {
  const ui::DateTime now = ui::Services().localTime->Now();
  if (now.year >= profile_->earliestYear && now.year <= kLatestYear) {
    // The clock is started before the fields are filled, so a timer that fails leaves the old
    // texts in place.
    if (!StartClock(DateTimeState::Shown::PcTime, now.second)) return PcTime::ClockFailed;
    ShowTime(now);
    return PcTime::Taken;
  }
  MessageBoxDialog box;
  box.Run(kStrPcYearRange, kStrCameraSettings, mbstyle::kIconExclamation | mbstyle::kOk, Port());
  // Nothing is left to advance: a running clock would fill the empty fields
  // with a minute past nothing.
  StopClock();
  for (int id : kFieldIds) {
    if (auto* field = ControlAs<ui::Edit>(id)) field->SetTextSilently("");
  }
  return PcTime::OutOfRange;
}

void BasicSettingsPage::FromPc() {
  const PcTime taken = TakePcTime();
  if (taken == PcTime::ClockFailed) {
    Report();
    return;
  }
  EnableFromPc(taken != PcTime::Taken);
  SendToMainDialog(Messages().setChangeStateFlag);
}

void BasicSettingsPage::ShowTime(const ui::DateTime& time) {
  const FieldTexts texts = ShowDateTime(layout_, time, am_, pm_);
  // While this object lives, FieldChanged takes the changes for the page's own. Without it, each
  // tick would look like typing and stop the clock.
  DateTimeState::Filling filling(state_);
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (ui::Window* field = Control(kFieldIds[i])) field->SetText(texts[i]);
  }
}

FieldTexts BasicSettingsPage::Texts() const {
  FieldTexts texts;
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (ui::Window* field = Control(kFieldIds[i])) texts[i] = field->Text();
  }
  return texts;
}

// Makes the clock run for a time whose seconds are given. If the running timer already suits that
// second, only the kind of time shown is updated. Otherwise the first interval is chosen from the
// second, so that the tick falls on the full minute.
bool BasicSettingsPage::StartClock(DateTimeState::Shown live, int second) {
  if (!state_.ClockNeedsTimer(second)) {
    state_.ClockKept(live);
    return true;
  }
  if (!clock_.Start(Handle(), kClockTimer, FirstClockInterval(second))) {
    // Clears the running state too, so that the state does not claim a clock that has no timer.
    StopClock();
    endCode_.SetCompulsory(ErrorNumber::Internal);
    return false;
  }
  state_.ClockStarted(live, second);
  return true;
}

void BasicSettingsPage::StopClock() {
  clock_.Stop();
  state_.ClockStopped();
}

void BasicSettingsPage::OnTimer(uint32_t timerId) {
  // A tick that arrives after the clock was stopped is ignored and cannot change an entry of the
  // user's.
  if (timerId == kClockTimer && state_.IsClockRunning()) ClockTick();
}

void BasicSettingsPage::ClockTick() {
  // The first tick came at the minute; from now on one a minute.
  if (state_.Ticked() && !clock_.Start(Handle(), kClockTimer, 60000)) {
    StopClock();
    endCode_.SetCompulsory(ErrorNumber::Internal);
    Report();
    return;
  }
  // The clock advances the fields' own texts and does not ask the camera or the PC again: 10:59
  // becomes 11:00.
  ShowTime(AddOneMinute(ReadDateTime(layout_, Texts(), pm_), profile_->earliestYear));
}

void BasicSettingsPage::FieldChanged(size_t index) {
  auto* field = ControlAs<ui::Edit>(kFieldIds[index]);
  if (!field) return;
  // With a maximum of 59, typing 75 is undone and the text selected, so the next digit replaces
  // it. A value that is too small may be half typed, so it is not rejected here. The steps below
  // run after an undo as well.
  if (index != kAmPmIndex && LeadingNumber(field->Text()) > layout_.fields[index].maximum) {
    field->Undo();
    field->SelectAll();
  }
  if (state_.IsFilling()) return;
  // From here on the fields hold the user's entry, which a tick must not overwrite.
  StopClock();
  EnableFromPc(true);
  SendToMainDialog(Messages().setChangeStateFlag);
}

// Remembers the field for CheckDateOnLeave and points the spin control of its group at it, so the
// arrows change the field last used.
void BasicSettingsPage::FieldFocused(size_t index) {
  state_.FieldFocused(kFieldIds[index]);
  const int spin = IsDateIndex(index) ? kDateSpin : kTimeSpin;
  if (auto* upDown = ControlAs<ui::UpDown>(spin)) upDown->SetBuddy(ControlHandle(kFieldIds[index]));
}

void BasicSettingsPage::FieldLeft(size_t index, const ui::NotifyEvent& e) {
  CheckLeaving(static_cast<int>(index), e.related);
}

// With a next control this is the same check as for a lost focus. Without one there is no target
// to judge by, so the fields are validated at once and an error returns the focus to the last
// field used.
bool BasicSettingsPage::CheckDateOnLeave(ui::WindowHandle nextControl) {
  const int index = FieldIndexOf(state_.LastField());
  if (nextControl) return CheckLeaving(index, nextControl);
  if (!state_.BeginLeaveCheck()) return true;
  return Validate(state_.LastField(), false);
}

bool BasicSettingsPage::CheckLeaving(int index, ui::WindowHandle nextControl) {
  // A check that the state does not allow now counts as passed, so leaving is not blocked.
  if (!state_.BeginLeaveCheck()) return true;
  ui::Window* next = ui::FromHandle(nextControl);
  ui::Window* page = GetWindow();
  // Nothing to check when the focus went to the main dialog window itself or
  // to a window without a parent, nor when it went into a dialog that opened
  // over the main dialog (the field was not left by the user; a check would
  // put its message over that dialog). Every control of the main dialog,
  // the tab control included, gets the check.
  if (index < 0 || !next || !page || !next->Parent() || next == page->TopLevel() ||
      next->TopLevel() != page->TopLevel()) {
    return true;
  }
  bool changesGroup = false;
  if (next->IsDescendantOf(page)) {
    // From PC replaces the contents of the fields, so a wrong entry need not be corrected first.
    if (next->Id() == kFromPc) return true;
    const int to = FieldIndexOf(next->Id());
    // Moving within the date or within the time is not checked, so a date can pass through invalid
    // steps, such as day 31 entered before the month is changed.
    if (to >= 0 &&
        IsDateIndex(static_cast<size_t>(index)) == IsDateIndex(static_cast<size_t>(to))) {
      return true;
    }
    // True only for a move between the date and the time fields, where returning the focus makes
    // the other field lose it and would start a second check.
    changesGroup = to >= 0;
  }
  return Validate(kFieldIds[index], changesGroup);
}

bool BasicSettingsPage::Validate(int fieldToRefocus, bool skipNextCheck) {
  if (CheckFields(layout_, Texts())) return true;
  endCode_.SetInvalidInput();
  // Set before the message opens, since the message itself takes the focus from the field and
  // could start another check.
  state_.CheckMessageShown();
  ReportError(Handle(), endCode_, Port());
  state_.CheckMessageClosed(skipNextCheck);
  // Comes after CheckMessageClosed, so that a skip asked for there is in place when the focus
  // moves.
  if (ui::Window* field = Control(fieldToRefocus)) ui::SetFocus(field);
  return false;
}

ui::LResult BasicSettingsPage::DateSpin(const ui::NotifyEvent& e) {
  auto* spin = ControlAs<ui::UpDown>(kDateSpin);
  ui::Window* buddy = spin ? ui::FromHandle(spin->Buddy()) : nullptr;
  const int index = buddy ? FieldIndexOf(buddy->Id()) : -1;
  if (index < 0 || !IsDateIndex(static_cast<size_t>(index))) return 1;
  StepField(kFieldIds[index], e.delta);
  // Follows StepField, whose new text raises a change and so stops the clock through FieldChanged;
  // the state is told of the spin after that.
  state_.DateSpun();
  return 1;
}

ui::LResult BasicSettingsPage::TimeSpin(const ui::NotifyEvent& e) {
  auto* spin = ControlAs<ui::UpDown>(kTimeSpin);
  ui::Window* buddy = spin ? ui::FromHandle(spin->Buddy()) : nullptr;
  const int index = buddy ? FieldIndexOf(buddy->Id()) : -1;
  // The mirror of the test in DateSpin: a buddy from the date group is left alone.
  if (index < 0 || IsDateIndex(static_cast<size_t>(index))) return 1;
  StopClock();
  EnableFromPc(true);
  if (static_cast<size_t>(index) == kAmPmIndex) {
    // Both directions switch to the other half of the day, so the delta is not looked at. Any text
    // other than am_ becomes am_.
    if (layout_.twelveHour) buddy->SetText(buddy->Text() == am_ ? pm_ : am_);
    return 1;
  }
  StepField(kFieldIds[index], e.delta);
  return 1;
}

// Moves a field by one and wraps at its limits. In a range of 1 to 12, a step up from 12 gives 13
// and wraps to 1, and a step down from 1 gives 0 and wraps to 12.
void BasicSettingsPage::StepField(int fieldId, int delta) {
  const int index = FieldIndexOf(fieldId);
  auto* field = ControlAs<ui::Edit>(fieldId);
  if (index < 0 || !field) return;
  const DateField& f = layout_.fields[static_cast<size_t>(index)];
  if (f.kind == FieldKind::None) return;
  // Clamping comes before the step: in a range of 1 to 12, a 0 counts as 1, so a step up gives 2.
  int value = std::clamp<int>(LeadingNumber(field->Text()), f.minimum, f.maximum);
  // Only the sign of the delta counts, not its size.
  value += delta > 0 ? 1 : -1;
  if (value > f.maximum) value = f.minimum;
  if (value < f.minimum) value = f.maximum;
  char format[16];
  char text[32];
  // Builds the format from the field's width: width 2 gives "%02d", which shows 5 as "05".
  std::snprintf(format, sizeof format, "%%0%dd", static_cast<int>(f.width));
  std::snprintf(text, sizeof text, format, value);
  field->SetText(text);
  field->SelectAll();
  EnableFromPc(true);
}

void BasicSettingsPage::OwnerNameChanged() {
  if (!profile_->singleByteOwner) {
    // Without the single-byte rule the text is neither filtered nor compared, so any change marks
    // the page as changed.
    SendToMainDialog(Messages().setChangeStateFlag);
    return;
  }
  ui::Window* owner = Control(kOwnerName);
  if (!owner) return;
  const std::string text = owner->Text().substr(0, kOwnerNameReadLimit);
  const std::string filtered = FilterOwnerName(text, ownerCharacterLimit_);
  if (filtered != text) {
    owner->SetText(filtered);  // raises a new change
    // The change just raised runs this method again with the filtered text, and that call sends
    // the message.
    return;
  }
  // Both parts must be as the camera gave them. Typing the old name again must not clear the flag
  // while a changed time waits to be applied.
  const bool unchanged = text == cameraOwnerName_ && state_.ShowsUntouchedCameraTime();
  SendToMainDialog(unchanged ? Messages().resetChangeStateFlag : Messages().setChangeStateFlag);
}

// Writes the time first, if there is one to write, and then the owner name. Any failure is
// reported here and returns false; a time already written then stays in the camera.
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
  switch (state_.WhatIsShown()) {
    case DateTimeState::Shown::PcTime:
      // Read afresh and not taken from the fields, which hold no seconds.
      time = ui::Services().localTime->Now();
      if (!CheckDateTime(time, profile_->earliestYear)) return invalid();
      break;
    case DateTimeState::Shown::CameraTime:
      // The camera already has this time; writing the fields back would lose its seconds.
      writeTime = false;
      break;
    case DateTimeState::Shown::Entry: {
      const FieldTexts texts = Texts();
      // ReadDateTime gets the same texts that were checked here, not a second reading of the
      // controls.
      if (!CheckFields(layout_, texts)) return invalid();
      time = ReadDateTime(layout_, texts, pm_);
      break;
    }
  }
  if (writeTime) {
    if (!Port() || !Port()->SetCameraTime(time)) return fail(ErrorNumber::Communication);
    // The camera now has that time, and the clock runs on from it.
    if (!StartClock(DateTimeState::Shown::CameraTime, time.second)) {
      return fail(ErrorNumber::Internal);
    }
  }
  ui::Window* owner = Control(kOwnerName);
  const std::string name = owner ? owner->Text().substr(0, kOwnerNameReadLimit) : std::string();
  if (!Port() || !Port()->SetOwnerName(name)) return fail(ErrorNumber::Communication);
  // Sent only after the writes have succeeded, so a failed Apply leaves the changes marked as
  // pending.
  SendToMainDialog(Messages().resetChangeStateFlag);
  return true;
}

void BasicSettingsPage::Report() {
  ReportError(Handle(), endCode_, Port());
}

void BasicSettingsPage::SendToMainDialog(uint32_t message) {
  // The main dialog is the page's grandparent, not its direct parent.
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
  // Stopped first, so that no tick works on the page while the rest is being undone.
  StopClock();
  cards_.ReleaseIcon();
  if (ownerInputMethodChanged_) {
    if (auto* owner = ControlAs<ui::Edit>(kOwnerName))
      owner->SetInputMethodEnabled(ownerInputMethod_);
    // Cleared so that the old setting is restored once for each time it was changed.
    ownerInputMethodChanged_ = false;
  }
}

}  // namespace csu
