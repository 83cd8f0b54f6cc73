/*
 * Translates between a function's state and the check box that shows it; a null box reads as Empty
 * and ignores writes. Show switches the box to three-state for Grey, and Settle switches it back
 * to two-state once its mark is no longer grey.
 */
#include "personal/FunctionCheckBox.h"

#include "ui/controls/Button.h"

namespace csu {

FunctionState FunctionCheckBox::State() const {
  if (!box_) return FunctionState::Empty;
  switch (box_->Check()) {
    case ui::CheckState::Checked:
      return FunctionState::Checked;
    case ui::CheckState::Indeterminate:
      return FunctionState::Grey;
    case ui::CheckState::Unchecked:
      break;
  }
  return FunctionState::Empty;
}

void FunctionCheckBox::Show(FunctionState state) {
  if (!box_) return;
  switch (state) {
    case FunctionState::Grey:
      box_->SetKind(ui::ButtonKind::AutoThreeState);
      box_->SetCheck(ui::CheckState::Indeterminate);
      break;
    case FunctionState::Checked:
      // The kind is left alone, so a box that was grey stays three-state until Settle runs.
      box_->SetCheck(ui::CheckState::Checked);
      break;
    case FunctionState::Empty:
      box_->SetCheck(ui::CheckState::Unchecked);
      break;
  }
}

void FunctionCheckBox::Settle() {
  if (box_ && box_->Check() != ui::CheckState::Indeterminate &&
      box_->Kind() == ui::ButtonKind::AutoThreeState) {
    box_->SetKind(ui::ButtonKind::AutoCheckBox);
  }
}

}  // namespace csu
