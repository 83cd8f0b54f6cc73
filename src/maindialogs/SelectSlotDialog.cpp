/*
 * Lets the user mark one of two memory-card slots and keeps the choice in selection_ for the
 * caller. Run stores the mask before the template opens, since OnInitDialog enables the radio
 * buttons from it; later clicks overwrite selection_, and OK or Cancel only ends the dialog.
 */
#include "maindialogs/SelectSlotDialog.h"

#include "dialogs/ReportError.h"
#include "maindialogs/MainDialogIds.h"
#include "ui/controls/Button.h"

namespace csu {

SelectSlotDialog::SelectSlotDialog() : StandardModalDialog(OriginCode::SelectSlot) {
  On(mainids::kSlotRadio1, ui::Notification::Clicked,
     [this](const ui::NotifyEvent&) -> ui::LResult {
       selection_ = 1;
       return 0;
     });
  On(mainids::kSlotRadio2, ui::Notification::Clicked,
     [this](const ui::NotifyEvent&) -> ui::LResult {
       selection_ = 2;
       return 0;
     });
  On(mainids::kSlotOk, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    End(DialogResult::Ok);
    return 0;
  });
  On(mainids::kSlotCancel, ui::Notification::Clicked,
     [this](const ui::NotifyEvent&) -> ui::LResult {
       End(DialogResult::Cancel);
       return 0;
     });
}

DialogResult SelectSlotDialog::Run(uint32_t installedMask, CameraPort* port) {
  mask_ = installedMask;
  endCode_ = EndCode(OriginCode::SelectSlot);
  return RunTemplate(mainids::kSelectSlot, port);
}

bool SelectSlotDialog::OnInitDialog() {
  endCode_ = EndCode(OriginCode::SelectSlot);
  selection_ = 0;
  const std::pair<int, uint32_t> radios[] = {{mainids::kSlotRadio1, 1}, {mainids::kSlotRadio2, 2}};
  for (const auto& [id, bit] : radios) {
    auto* radio = ControlAs<ui::Button>(id);
    if (!radio) {
      endCode_.SetCompulsory(ErrorNumber::Internal);
      ReportError(Handle(), endCode_, Port());
      return true;
    }
    radio->SetCheck(ui::CheckState::Unchecked);
    const bool installed = (mask_ & bit) != 0;
    radio->Enable(installed);
    // Only the first installed slot is marked, and its mask bit doubles as its slot number. With
    // mask 2 the first button is disabled and the second is checked, giving 2; with mask 3 slot 1
    // wins; with mask 0 selection_ stays 0.
    if (installed && selection_ == 0) {
      radio->SetCheck(ui::CheckState::Checked);
      selection_ = bit;
    }
  }
  return true;
}

}  // namespace csu
