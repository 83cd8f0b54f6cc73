/*
 * Shows the values about to be written and returns the user's answer. Run stores the name id and
 * the texts before it opens the template, because OnInitDialog fills the fields from those members
 * while the dialog is being created.
 */
#include "parameters/ParameterSetConfirmDialog.h"

#include <utility>

#include "parameters/ParameterIds.h"
#include "resources/ResourceStrings.h"

namespace csu {

using namespace paramids;

ParameterSetConfirmDialog::ParameterSetConfirmDialog()
    : StandardModalDialog(OriginCode::ParameterSetPage) {
  On(kConfirmApply, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    End(DialogResult::Ok);
    return 0;
  });
}

DialogResult ParameterSetConfirmDialog::Run(int setNameId, Texts texts, CameraPort* port) {
  setNameId_ = setNameId;
  texts_ = std::move(texts);
  return RunTemplate(kConfirmSettings, port);
}

bool ParameterSetConfirmDialog::OnInitDialog() {
  // Pointers into texts_, which stays unchanged while the dialog runs, so no text is copied here.
  const std::pair<int, const std::string*> fields[] = {
      {kConfirmToneCurve, &texts_.toneCurve},
      {kConfirmIntensity, &texts_.intensity},
      {kConfirmObject, &texts_.object},
      {kConfirmFineQuality, &texts_.fineQuality},
      {kConfirmNormalQuality, &texts_.normalQuality},
  };
  if (ui::Window* name = Control(kConfirmSetName)) name->SetText(LoadResourceString(setNameId_));
  for (const auto& [id, text] : fields) {
    // A missing field is skipped and the others are still filled.
    if (ui::Window* field = Control(id)) field->SetText(*text);
  }
  return true;
}

}  // namespace csu
