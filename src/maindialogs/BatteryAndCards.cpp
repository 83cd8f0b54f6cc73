/*
 * Fills the page's battery icon and two memory-card columns from camera reads and runs the Format
 * sequence. The two refreshes return false with the error stored in the shared EndCode and leave
 * the reporting to their caller, while Format and FormatCallReturned report failures themselves.
 * Both refreshes pass through PutOff first, which turns a read into a pending flag while a
 * given-up format still holds the camera; FormatCallReturned takes those flags and makes the
 * reads. Format does not redraw the cards but sends the grandparent window a refresh message.
 */
#include "maindialogs/BatteryAndCards.h"

#include <optional>
#include <utility>
#include <vector>

#include "camera/CameraPort.h"
#include "camera/ExtendedInfo.h"
#include "camera/VolumeList.h"
#include "dialogs/CameraEvent.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/MessageBoxIds.h"
#include "dialogs/Messages.h"
#include "dialogs/Relays.h"
#include "dialogs/ReportError.h"
#include "maindialogs/CardSizeText.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/ResourceStrings.h"
#include "resources/icons/IconResources.h"
#include "ui/controls/Static.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Faults.h"
#include "ui/core/Messaging.h"
#include "ui/dialog/Dialog.h"

namespace csu {
namespace {

using namespace mainids;

constexpr uint32_t kFlagFormatAllowed = 0x40000;
// When set, the unit of the card sizes is taken from the extended info; when clear, the sizes
// count bytes (unit 1).
constexpr uint32_t kFlagExtendedInfo = 0x80000000u;
// More extended-info words than any camera sends; a larger count is refused
// rather than allocated.
constexpr uint32_t kMaxExtendedInfoWords = 1u << 20;

struct Column {
  int state, free, freeUnit, total, totalUnit;
};
// Row 0 belongs to the first entry of the volume list and row 1 to the second; ShowColumn and
// RefreshMemoryCards index it that way.
constexpr Column kColumns[2] = {
    {kSlot1State, kSlot1Free, kSlot1FreeUnit, kSlot1Total, kSlot1TotalUnit},
    {kSlot2State, kSlot2Free, kSlot2FreeUnit, kSlot2Total, kSlot2TotalUnit},
};

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not replaced again and the loop ends. The pattern must not be empty, since that would match
// at every position.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

BatteryAndCards::BatteryAndCards(CameraDialog& page, EndCode& endCode)
    : page_(page), endCode_(endCode) {
  page_.Own(selectSlot_);
  page_.Own(progress_);
}

bool BatteryAndCards::Fail(ErrorNumber number) {
  endCode_.SetCompulsory(number);
  return false;
}

// Without a port this is false, so a refresh goes on to its own port check and fails there with a
// communication error.
bool BatteryAndCards::PutOff(bool& pending) {
  if (!Port() || !Port()->IsGivenUpCallInProgress()) return false;
  pending = true;
  return true;
}

void BatteryAndCards::Prepare() {
  if (ui::Window* format = page_.Control(kFormat)) format->Enable(false);
  for (int column = 0; column < 2; ++column) ShowColumn(column, false);
  for (int id : {kSlot1Heading, kSlot2Heading}) {
    if (ui::Window* w = page_.Control(id)) w->Show(false);
  }
}

void BatteryAndCards::ShowColumn(int column, bool shown) {
  const Column& c = kColumns[column];
  for (int id : {c.state, c.free, c.freeUnit, c.total, c.totalUnit}) {
    if (ui::Window* w = page_.Control(id)) w->Show(shown);
  }
}

bool BatteryAndCards::RefreshBattery() {
  if (PutOff(batteryPending_)) return true;
  uint32_t state = 0;
  if (!Port() || !Port()->GetBatteryState(state)) return Fail(ErrorNumber::Communication);
  int iconId;
  // What the picture shows, in words, for screen readers (the icon's text is not drawn).
  const char* shows;
  // The top four bits decide first: 0x10000003 shifts down to 1 and shows the plug whatever its
  // low bits say. For 0x00000003 the low four bits, 3, are looked up as a battery level instead.
  if ((state >> 28) == 1) {
    iconId = icon::kMainsPlug;
    shows = "Mains power";
  } else if (const std::optional<BatteryLevel> level = KnownBatteryLevel(state & 0xF)) {
    const bool half = *level == BatteryLevel::Half;
    iconId = half ? icon::kBatteryHalf : icon::kBatteryFull;
    shows = half ? "Battery half full" : "Battery full";
  } else {
    return Fail(ErrorNumber::ConnectionEnded);
  }
  std::shared_ptr<const ui::Bitmap> picture = LoadIconBitmap(iconId, ui::DisplayScale());
  if (!picture) return Fail(ErrorNumber::Internal);
  if (auto* icon = page_.ControlAs<ui::Static>(kBatteryIcon)) {
    icon->SetImage(picture);
    icon->SetText(shows);
  }
  // The previous picture is let go only here, after the control has been given the new one.
  batteryIcon_ = std::move(picture);
  return true;
}

bool BatteryAndCards::RefreshMemoryCards() {
  if (PutOff(cardsPending_)) {
    if (ui::Window* format = page_.Control(kFormat)) format->Enable(false);
    return true;
  }
  uint32_t flags = 0;
  if (!Port() || !Port()->GetCameraFlags(flags)) return Fail(ErrorNumber::Communication);
  uint32_t unit = 1;
  if (flags & kFlagExtendedInfo) {
    uint32_t count = 0;
    if (!Port() || !Port()->GetExtendedInfoCount(count)) return Fail(ErrorNumber::Communication);
    if (count > kMaxExtendedInfoWords || ui::ShouldFail(ui::Fault::Allocation)) {
      return Fail(ErrorNumber::Internal);
    }
    // The count is in four-byte words: a count of 3 asks for 12 bytes on top of the fixed base
    // size.
    std::vector<uint8_t> info(size_t{4} * count + CSU_EXTENDED_INFO_BASE_SIZE);
    if (!Port() || !Port()->GetExtendedInfo(info)) return Fail(ErrorNumber::Communication);
    unit = VolumeSizeUnit(info);
  }
  VolumeList volumes;
  if (!Port() || !Port()->GetVolumeList(volumes)) return Fail(ErrorNumber::Communication);

  // Volumes beyond the second are not shown. The headings appear only with two or more volumes,
  // when there are two columns to tell apart.
  const size_t shown = volumes.Count() < 2 ? volumes.Count() : 2;
  for (int id : {kSlot1Heading, kSlot2Heading}) {
    if (ui::Window* w = page_.Control(id)) w->Show(volumes.Count() >= 2);
  }
  bool anyInstalled = false;
  for (size_t i = 0; i < 2; ++i) {
    const Column& c = kColumns[i];
    if (i >= shown) {
      ShowColumn(static_cast<int>(i), false);
      continue;
    }
    // The entry is dereferenced without a null check because i is below shown, which is never more
    // than the volume count.
    const VolumeEntry& entry = *volumes.Entry(i);
    ui::Window* state = page_.Control(c.state);
    if (state) state->Show(true);
    if (entry.IsEmptySlot()) {
      if (state) state->SetText(LoadResourceString(kStrNotInstalled));
      // The sizes of a card that was taken out must not stay on show.
      for (int id : {c.free, c.freeUnit, c.total, c.totalUnit}) {
        if (ui::Window* w = page_.Control(id)) w->Show(false);
      }
      continue;
    }
    anyInstalled = true;
    if (state) state->SetText(LoadResourceString(kStrInstalled));
    const CardSizeText free = FormatCardSize(entry.freeSize, unit);
    const CardSizeText total = FormatCardSize(entry.totalSize, unit);
    const std::pair<int, const std::string*> texts[] = {{c.free, &free.value},
                                                        {c.freeUnit, &free.unit},
                                                        {c.total, &total.value},
                                                        {c.totalUnit, &total.unit}};
    for (const auto& [id, text] : texts) {
      if (ui::Window* w = page_.Control(id)) {
        w->SetText(*text);
        w->Show(true);
      }
    }
  }
  if (ui::Window* format = page_.Control(kFormat)) {
    format->Enable((flags & kFlagFormatAllowed) != 0 && anyInstalled);
  }
  return true;
}

// Works from a freshly read volume list, not from what the columns show. Cancelling the slot
// choice or the confirmation ends it before the progress dialog runs.
void BatteryAndCards::Format() {
  if (Port() && Port()->IsGivenUpCallInProgress()) return;
  VolumeList volumes;
  if (!Port() || !Port()->GetVolumeList(volumes)) {
    Fail(ErrorNumber::Communication);
    ReportError(page_.Handle(), endCode_, Port());
    return;
  }
  const uint32_t mask = InstalledSlotMask(volumes);
  std::string name;
  std::string confirmation;
  if (volumes.Count() == 0) return;
  if (volumes.Count() == 1) {
    name = volumes.Entry(0)->name;
    confirmation = LoadResourceString(kStrFormatOne);
  } else {
    const DialogResult chosen = selectSlot_.Run(mask, Port());
    // A slot dialog that could not be created is reported with its own EndCode, not the page's;
    // the progress dialog below is handled the same way.
    if (chosen == DialogResult::NotCreated) {
      ReportError(page_.Handle(), selectSlot_.GetEndCode(), Port());
      return;
    }
    if (chosen != DialogResult::Ok) return;
    name = volumes.Entry(selectSlot_.SelectedSlot() == 1 ? 0 : 1)->name;
    confirmation = LoadResourceString(kStrFormatSlot);
    ReplaceAll(confirmation, "%s", name);
  }
  MessageBoxDialog confirm;
  const DialogResult answer =
      confirm.Run(confirmation, LoadResourceString(kStrConfirm),
                  mbstyle::kIconExclamation | mbstyle::kOkCancel, Port(), mbox::kCancelId);
  if (answer == DialogResult::NotCreated) {
    Fail(ErrorNumber::Internal);
    ReportError(page_.Handle(), endCode_, Port());
    return;
  }
  if (answer != DialogResult::Ok) return;
  const DialogResult formatted = progress_.Run(Port(), name, page_.Handle());
  if (formatted == DialogResult::NotCreated) {
    ReportError(page_.Handle(), progress_.GetEndCode(), Port());
    return;
  }
  // Past this point the result is not looked at again: whatever else the progress dialog returned,
  // the cards are read anew.
  if (formatted == DialogResult::EndedByMessage) return;
  SendToGrandparent(page_.Handle(), Messages().formatRefresh, 0, 0);
}

// Both flags are cleared before the reads, so a read that is put off again can set its flag
// afresh. The first failing read ends the sequence, so one call reports at most one error.
void BatteryAndCards::FormatCallReturned() {
  const bool cards = std::exchange(cardsPending_, false);
  const bool battery = std::exchange(batteryPending_, false);
  if ((cards && !RefreshMemoryCards()) || (battery && !RefreshBattery())) {
    ReportError(page_.Handle(), endCode_, Port());
  }
}

// The control gives up the picture before the page's own reference to it is dropped.
void BatteryAndCards::ReleaseIcon() {
  if (auto* icon = page_.ControlAs<ui::Static>(kBatteryIcon)) icon->SetImage(nullptr);
  batteryIcon_.reset();
}

}  // namespace csu
