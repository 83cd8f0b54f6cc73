#include "parameters/ParametersDialog.h"

#include "camera/CameraPort.h"
#include "dialogs/ReportError.h"
#include "parameters/ParameterIds.h"
#include "parameters/model/ParameterSetSequences.h"
#include "personal/model/PersonalFunctionCamera.h"
#include "resources/ResourceStrings.h"
#include "ui/controls/TabControl.h"
#include "ui/core/WindowTable.h"

namespace csu {

using namespace paramids;

ParametersDialog::ParametersDialog() : ParametersDialogBase(kParametersDialog, kSetPage) {
  SetPages({&setPages_[0], &setPages_[1], &setPages_[2]});
  Own(selectSet_);
  Own(toneCurve_);
  Own(deleteQuestion_);
  On(kAddParameterSet, ui::Notification::Clicked, &ParametersDialog::AddSet);
  On(kDeleteParameterSet, ui::Notification::Clicked, &ParametersDialog::DeleteSet);
  On(kToneCurveButton, ui::Notification::Clicked, &ParametersDialog::OpenToneCurve);
}

bool ParametersDialog::OnInitDialog() {
  endCode_ = EndCode(OriginCode::Parameters);
  // Kept for Delete Set, which may have to set P.Fn-25 back to Standard.
  CameraPort* port = Port();
  if (!port || !ReadPersonalFunctions(*port, personal_)) {
    ReportFailure(ErrorNumber::Communication);
    return true;
  }
  if (!AttachTabs() || !AddPresentSets(false)) return true;
  if (ui::Window* text = Control(kNoSetText)) text->SetText(LoadResourceString(kStrNoSet));
  if (TabCount() > 0 && !SelectFirstTab()) return true;
  ShowSetButtons();
  return true;
}

// Add Set while a set is missing, Delete Set while there is one, and the
// text about adding a set while there is none.
// A set button that is disabled while it has the focus hands it to the
// other one, or to Close.
void ParametersDialog::ShowSetButtons() {
  const int count = TabCount();
  ui::Window* add = Control(kAddParameterSet);
  ui::Window* remove = Control(kDeleteParameterSet);
  if (add) add->Enable(count < 3);
  if (remove) remove->Enable(count > 0);
  if (ui::Window* text = Control(kNoSetText)) text->Show(count == 0);
  ui::Window* focus = ui::FocusedWindow();
  if (focus && !focus->IsEnabled() && (focus == add || focus == remove)) {
    ui::Window* other = focus == add ? remove : add;
    ui::SetFocus(other && other->IsEnabled() ? other : Control(kClose));
  }
}

void ParametersDialog::AddSet() {
  std::array<bool, 3> present{};
  int count = 0;
  for (uint32_t n = 1; n <= 3; ++n) count += (present[n - 1] = Exists(PageOf(n))) ? 1 : 0;
  if (count == 3) return;

  uint32_t setNumber = 0;
  if (count == 2) {
    // Only one set can be added: no need to ask which.
    if (ui::Window* add = Control(kAddParameterSet)) add->Enable(false);
    for (uint32_t n = 1; n <= 3; ++n)
      if (!present[n - 1]) setNumber = n;
  } else {
    const DialogResult chosen = selectSet_.Run(present, Port());
    if (chosen == DialogResult::NotCreated) ReportError(Handle(), selectSet_.GetEndCode(), Port());
    if (chosen != DialogResult::Ok || selectSet_.Chosen() < 0) return;
    setNumber = static_cast<uint32_t>(selectSet_.Chosen()) + 1;
  }

  // Its tab goes after the tabs of the sets with lower numbers.
  int position = 0;
  for (uint32_t n = 1; n < setNumber; ++n) position += present[n - 1] ? 1 : 0;

  CameraPort* port = Port();
  if (!port) return;
  ParameterSetCopies set;
  if (!CreateParameterSet(*port, setNumber, set)) {
    ReportFailure(ErrorNumber::Communication);
    return;
  }
  // The camera was not asked for anything more: a page that cannot be added
  // is an internal failure.
  if (!AddSetPage(set.camera, position, ErrorNumber::Internal)) return;
  ShowSetButtons();
}

void ParametersDialog::DeleteSet() {
  const ui::Dialog* selected = tabs_.GetPage(-1);
  if (!selected) return;
  const ParameterSetPage* page = nullptr;
  for (const ParameterSetPage& candidate : setPages_)
    if (&candidate == selected) page = &candidate;
  if (!page) return;

  // A set that only this dialog holds goes without a question or a camera call.
  const uint32_t setNumber = page->SetNumber();
  ParameterSetCopies set{
      .present = true, .camera = page->CameraCopy(), .working = page->WorkingCopy()};
  if (set.camera.onCamera == 1) {
    if (!ConfirmDeletion(setNumber)) return;
    CameraPort* port = Port();
    if (!port) return;
    if (!DeleteParameterSet(*port, setNumber, set)) {
      ReportFailure(ErrorNumber::Communication);
      return;
    }
  }
  const int at = tabs_.Control() ? tabs_.Control()->Selection() : -1;
  if (at >= 0 && !tabs_.RemovePage(at)) {
    ReportFailure(ErrorNumber::Internal);
    return;
  }
  ShowSetButtons();
}

// The set that P.Fn-25 selects is deleted only after P.Fn-25 has been set
// back to Standard on the camera; any other set after a plain question.
bool ParametersDialog::ConfirmDeletion(uint32_t setNumber) {
  if (ClearSettingUsesSet(personal_, setNumber)) {
    const DialogResult answer =
        deleteQuestion_.Run(kStrPersonalFunctionText, kStrPersonalFunctionCaption,
                            mbstyle::kYesNoCancel | mbstyle::kIconExclamation, Port());
    if (ReportIfNotShown(answer) || answer != DialogResult::Yes) return false;
    CameraPort* port = Port();
    if (!port) return false;
    if (!ResetClearSettingParameters(*port, personal_)) {
      ReportFailure(ErrorNumber::Communication);
      return false;
    }
    return true;
  }
  std::string text = LoadResourceString(kStrDeleteQuestion);
  if (const size_t at = text.find("%s"); at != std::string::npos)
    text.replace(at, 2, LoadResourceString(SetNameString(static_cast<int>(setNumber))));
  const DialogResult answer =
      deleteQuestion_.Run(std::move(text), LoadResourceString(kStrDeleteCaption),
                          mbstyle::kYesNo | mbstyle::kIconExclamation, Port());
  return !ReportIfNotShown(answer) && answer == DialogResult::Yes;
}

void ParametersDialog::OpenToneCurve() {
  if (toneCurve_.Run(Port(), 1) == DialogResult::NotCreated)
    ReportError(Handle(), toneCurve_.GetEndCode(), Port());
  // After every curve dialog its opener names itself to the host, as the
  // host expects; here that repeats the window the curve dialog gave back.
  TakeNotifyWindowBack();
}

}  // namespace csu
