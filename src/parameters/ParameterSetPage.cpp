/*
 * Runs the page of one parameter set, from filling its five lists to writing the set to the
 * camera. SetData must come first, since OnInitDialog selects the list items from the camera copy
 * and then starts the working copy from it. After that, data flows from the lists into the working
 * copy, and comparing the two copies decides whether Apply is enabled. The table kLists drives
 * filling, reading back and confirming, so the three steps cover the same fields.
 */
#include "parameters/ParameterSetPage.h"

#include "camera/CameraPort.h"
#include "dialogs/Messages.h"
#include "dialogs/ReportError.h"
#include "parameters/ParameterIds.h"
#include "ui/controls/ComboBox.h"
#include "ui/core/Messaging.h"

namespace csu {
namespace {

using namespace paramids;

struct ListField {
  int id;
  ParameterField field;
};

// The lists in the order the confirmation shows them.
constexpr ListField kLists[] = {
    {kToneCurveList, ParameterField::ToneCurve},
    {kIntensityList, ParameterField::SharpnessIntensity},
    {kObjectList, ParameterField::SharpnessObject},
    {kFineQualityList, ParameterField::FineQuality},
    {kNormalQualityList, ParameterField::NormalQuality},
};

}  // namespace

// The tone-curve list has a handler of its own because one of its values must be checked against
// the camera before it is accepted; the other four lists go straight to UpdateApply.
ParameterSetPage::ParameterSetPage(EventChain chain)
    : StandardPage(OriginCode::ParameterSetPage, chain) {
  Own(confirm_);
  Own(warning_);
  On(kToneCurveList, ui::Notification::SelectionChanged, &ParameterSetPage::ToneCurveChosen);
  for (int id : {kIntensityList, kObjectList, kFineQualityList, kNormalQualityList})
    On(id, ui::Notification::SelectionChanged, &ParameterSetPage::UpdateApply);
  On(kApplySet, ui::Notification::Clicked, &ParameterSetPage::Apply);
}

void ParameterSetPage::SetData(CameraPort* port, const ParameterSetRecord& record) {
  SetPort(port);
  endCode_ = EndCode(OriginCode::ParameterSetPage);
  copies_ = ParameterSetCopies{.present = true, .camera = record, .working = {}};
}

bool ParameterSetPage::OnInitDialog() {
  endCode_ = EndCode(OriginCode::ParameterSetPage);
  bool shown = true;
  for (const ListField& list : kLists) {
    auto* box = ControlAs<ui::ComboBox>(list.id);
    if (!box) {
      shown = false;
      continue;
    }
    box->Clear();
    for (std::string_view item : ParameterItems(list.field)) box->AddItem(item);
    const auto index = ItemIndexOf(list.field, FieldValue(copies_.camera, list.field));
    if (!index || !box->SetSelection(*index)) shown = false;
  }
  // Also when a value has no item, the working copy starts from the camera
  // copy: the lists that do show a value edit it, the others keep it.
  copies_.working = copies_.camera;
  // A new set has onCamera 0 in its camera copy, so this 1 makes the copies differ and enables
  // Apply even while the list values are untouched.
  copies_.working.onCamera = 1;
  if (!shown) ReportFailure(EndClass::Error, ErrorNumber::Internal);
  UpdateApply();
  return true;
}

// A list that is missing or whose selection stands for no value leaves its field in the working
// copy as it was.
void ParameterSetPage::ReadLists() {
  for (const ListField& list : kLists) {
    const auto* box = ControlAs<ui::ComboBox>(list.id);
    const auto value = box ? ValueOfItem(list.field, box->Selection()) : std::nullopt;
    if (value) SetFieldValue(copies_.working, list.field, *value);
  }
}

void ParameterSetPage::UpdateApply() {
  // IsApplied compares the two copies, not the lists, so the lists must be read first.
  ReadLists();
  if (ui::Window* apply = Control(kApplySet)) apply->Enable(!IsApplied());
}

// "User Defined" needs a curve that the camera holds; without one the list
// goes back to "Standard" and nothing else changes.
void ParameterSetPage::ToneCurveChosen() {
  auto* list = ControlAs<ui::ComboBox>(kToneCurveList);
  if (!list) return;
  if (ValueOfItem(ParameterField::ToneCurve, list->Selection()) != 1u) {
    UpdateApply();
    return;
  }
  // Curve number 0 skips the camera read and leads to the same warning as an unregistered curve.
  if (const uint32_t curve = CurveNumber(); curve != 0) {
    CameraPort* port = Port();
    ToneCurveRecord record;
    if (!port || !ReadToneCurve(*port, curve, record)) {
      ReportFailure(EndClass::CompulsoryEnd, ErrorNumber::Communication);
      return;
    }
    if (record.registered != 0) {
      UpdateApply();
      return;
    }
  }
  warning_.Run(kStrCurveNotRegistered, kStrCurveWarningCaption, mbstyle::kOk | mbstyle::kIconStop,
               Port());
  // The page's window may be gone once the message box returns, so the list is touched only while
  // a handle exists.
  if (Handle()) list->SetSelection(*ItemIndexOf(ParameterField::ToneCurve, 0));
}

void ParameterSetPage::Apply() {
  ParameterSetConfirmDialog::Texts texts;
  // Must keep the order of kLists, because the loop pairs the two by index.
  std::string* fields[] = {&texts.toneCurve, &texts.intensity, &texts.object, &texts.fineQuality,
                           &texts.normalQuality};
  for (size_t i = 0; i < std::size(kLists); ++i) {
    const auto* box = ControlAs<ui::ComboBox>(kLists[i].id);
    if (!box || box->Selection() < 0) {
      ReportFailure(EndClass::Error, ErrorNumber::Internal);
      return;
    }
    *fields[i] = box->ItemText(box->Selection());
  }
  // The name comes from the camera copy, which always carries the set's number.
  const uint32_t set = copies_.camera.setNumber;
  const DialogResult answer =
      confirm_.Run(SetNameString(static_cast<int>(set)), std::move(texts), Port());
  if (ReportIfNotShown(answer) || answer != DialogResult::Ok) return;
  CameraPort* port = Port();
  if (!port) return;
  // Picks up list changes made without UpdateApply, such as the tone curve put back to "Standard"
  // after the warning.
  ReadLists();
  if (!ApplyParameterSet(*port, set, copies_)) {
    ReportFailure(EndClass::CompulsoryEnd, ErrorNumber::Communication);
    return;
  }
  UpdateApply();
}

// Does nothing for a dialog that has no window or has already ended, so it can be called for each
// dialog without checking first.
void ParameterSetPage::EndIfOpen(CameraDialog& dialog) {
  if (dialog.Handle() && !dialog.IsEnded()) ui::Send(dialog.Handle(), Messages().portionEnd, 0, 0);
}

void ParameterSetPage::EndOpenDialogs() {
  EndIfOpen(confirm_);
  EndIfOpen(warning_);
}

void ParameterSetPage::ReportFailure(EndClass endClass, ErrorNumber number) {
  endCode_.Set(endClass, static_cast<uint32_t>(number));
  ReportError(Handle(), endCode_, Port());
}

}  // namespace csu
