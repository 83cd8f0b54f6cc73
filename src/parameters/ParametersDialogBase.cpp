/*
 * Holds what the tabbed parameter dialogs have in common: it reads the sets from the camera, puts
 * a page on a tab for each present one, and guards the way out. A derived dialog hands over its
 * pages with SetPages and calls AttachTabs before it inserts or selects a tab. Failures are stored
 * in endCode_ and shown, and the helper returns false so that the caller can stop. The Close
 * button and the close box meet in CloseAsked, which ends the dialog only if MayClose agrees.
 */
#include "parameters/ParametersDialogBase.h"

#include <algorithm>

#include "camera/CameraPort.h"
#include "dialogs/ContextHelp.h"
#include "dialogs/Relays.h"
#include "dialogs/ReportError.h"
#include "parameters/ParameterIds.h"
#include "resources/ResourceStrings.h"
#include "ui/controls/TabControl.h"

namespace csu {

using namespace paramids;

ParametersDialogBase::ParametersDialogBase(int templateId, int pageTemplateId)
    : FunctionDialog(OriginCode::Parameters),
      templateId_(templateId),
      pageTemplateId_(pageTemplateId) {
  Own(question_);
  On(kClose, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    CloseAsked(DialogResult::Ok);
    return 0;
  });
  On(kHelp, ui::Notification::Clicked, &ParametersDialogBase::ShowHelp);
  On(kSetTabs, ui::Notification::SelectionChanging, [this](const ui::NotifyEvent&) -> ui::LResult {
    tabs_.SelectionChanging();
    return 0;
  });
  On(kSetTabs, ui::Notification::SelectionChanged, [this](const ui::NotifyEvent&) -> ui::LResult {
    tabs_.SelectionChanged();
    return 0;
  });
}

ParametersDialogBase::~ParametersDialogBase() = default;

DialogResult ParametersDialogBase::Run(CameraPort* port) {
  // The end code starts afresh, so that an error number from an earlier run is not taken for one
  // of this run.
  endCode_ = EndCode(OriginCode::Parameters);
  return RunTemplate(templateId_, port);
}

bool ParametersDialogBase::AttachTabs() {
  auto* control = ControlAs<ui::TabControl>(kSetTabs);
  tabs_.Attach(control);
  if (!control) {
    ReportFailure(ErrorNumber::Internal);
    return false;
  }
  return true;
}

int ParametersDialogBase::TabCount() const {
  return tabs_.Control() ? tabs_.Control()->Count() : 0;
}

bool ParametersDialogBase::AddSetPage(const ParameterSetRecord& record, int position,
                                      ErrorNumber failure) {
  // The set number must be 1 to 3, because PageOf indexes the page array with the number minus 1
  // and does not check it.
  ParameterSetPage& page = PageOf(record.setNumber);
  page.SetData(Port(), record);
  // A position beyond the last tab appends: with one tab present, position 2 becomes 1.
  const int at = std::clamp(position, 0, TabCount());
  if (!tabs_.InsertPage(at, LoadResourceString(SetNameString(static_cast<int>(record.setNumber))),
                        page, pageTemplateId_)) {
    // A page that already carries an error number has told the user itself; a second message is
    // avoided.
    if (!page.GetEndCode().HasNumber()) ReportFailure(failure);
    return false;
  }
  return true;
}

bool ParametersDialogBase::AddPresentSets(bool fixedPositions) {
  CameraPort* port = Port();
  if (!port) return false;
  const std::array<ParameterSetCopies, 3> sets = ReadParameterSets(*port);
  for (const ParameterSetCopies& set : sets) {
    if (!set.present) continue;
    // TabCount grows with each page added, so sets 1 and 3 alone get positions 0 and 1.
    const int position = fixedPositions ? static_cast<int>(set.camera.setNumber) - 1 : TabCount();
    if (!AddSetPage(set.camera, position, ErrorNumber::Internal)) return false;
  }
  return true;
}

bool ParametersDialogBase::SelectFirstTab() {
  if (tabs_.SelectPage(0)) return true;
  ReportFailure(ErrorNumber::Internal);
  return false;
}

void ParametersDialogBase::ReportFailure(ErrorNumber number) {
  endCode_.SetCompulsory(number);
  ReportError(Handle(), endCode_, Port());
}

// Only the pages that are shown count: a page of a set that was deleted
// again, or never added, has nothing to apply.
bool ParametersDialogBase::MayClose() {
  // Dereferences all three page pointers, so SetPages must have been called by now.
  const bool unapplied = std::any_of(pages_.begin(), pages_.end(), [](const ParameterSetPage* p) {
    return Exists(*p) && !p->IsApplied();
  });
  if (!unapplied) return true;
  const DialogResult answer = question_.Run(kStrCloseQuestion, kStrCloseCaption,
                                            mbstyle::kOkCancel | mbstyle::kIconExclamation, Port());
  // Only an Ok answer lets the dialog close; a question that could not be shown is reported and
  // counts as a refusal.
  return !ReportIfNotShown(answer) && answer == DialogResult::Ok;
}

void ParametersDialogBase::CloseAsked(DialogResult result) {
  if (MayClose()) End(result);
}

void ParametersDialogBase::OnClose() {
  CloseAsked(DialogResult::Cancel);
}

void ParametersDialogBase::ShowHelp() {
  ShowContextHelp(Handle(), kHelpParameters);
}

void ParametersDialogBase::OnHelp(ui::WindowHandle, int) {
  ShowHelp();
}

void ParametersDialogBase::ClosePages() {
  tabs_.Destroy();
}

void ParametersDialogBase::OnDestroy() {
  ClosePages();
}

}  // namespace csu
