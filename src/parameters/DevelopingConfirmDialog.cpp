#include "parameters/DevelopingConfirmDialog.h"

#include "parameters/ParameterIds.h"
#include "parameters/model/LevelText.h"
#include "resources/ResourceStrings.h"

namespace csu {

using namespace paramids;

DevelopingConfirmDialog::DevelopingConfirmDialog()
    : StandardModalDialog(OriginCode::DevelopingParameters) {
  On(kConfirmApply, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    End(DialogResult::Ok);
    return 0;
  });
}

DialogResult DevelopingConfirmDialog::Run(const DevelopParamsRecord& record, CameraPort* port) {
  record_ = record;
  endCode_.Reset();
  return RunTemplate(kDevelopingConfirm, port);
}

bool DevelopingConfirmDialog::OnInitDialog() {
  endCode_.Reset();
  // Contrast and sharpness are doubled to reach the scale of LevelText, while saturation is used
  // as it is: a stored +1 becomes level 2 for the first two and level 1 for saturation.
  const struct {
    int id;
    std::string text;
  } fields[] = {
      {kConfirmSetName, LoadResourceString(SetNameString(static_cast<int>(record_.setNumber)))},
      {kConfirmContrast, LevelText(ContrastLevel(record_.contrast))},
      {kConfirmSharpness, LevelText(SharpnessLevel(record_.sharpness))},
      {kConfirmSaturation, LevelText(SaturationLevel(record_.colorSaturation))},
  };
  for (const auto& field : fields) {
    if (ui::Window* w = Control(field.id)) w->SetText(field.text);
  }
  return true;
}

}  // namespace csu
