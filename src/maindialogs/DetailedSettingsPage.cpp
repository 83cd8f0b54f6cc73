#include "maindialogs/DetailedSettingsPage.h"

#include "dialogs/Messages.h"
#include "dialogs/ReportError.h"
#include "entry/CameraPort.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/icons/IconResources.h"
#include "ui/controls/Button.h"
#include "ui/core/DisplayScale.h"
#include "ui/core/Messaging.h"

namespace csu {
namespace {

using namespace mainids;

constexpr uint32_t kFlagPersonalFunctions = 0x800000;

}  // namespace

DetailedSettingsPage::DetailedSettingsPage() : StandardPage(OriginCode::DetailedSettingsPage) {
  On(kPersonalFunctions, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    OpenPersonalFunctions();
    return 0;
  });
  On(kParameterSets, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
    OpenParameters();
    return 0;
  });
  On(kPersonalWhiteBalance, ui::Notification::Clicked,
     [this](const ui::NotifyEvent&) -> ui::LResult {
       OpenPersonalWhiteBalance();
       return 0;
     });
}

DetailedSettingsPage::~DetailedSettingsPage() = default;

void DetailedSettingsPage::Init(CameraPort& port, ModelKind kind) {
  port_ = &port;
  kind_ = kind;
  endCode_ = EndCode(OriginCode::DetailedSettingsPage);
}

bool DetailedSettingsPage::OnInitDialog() {
  endCode_ = EndCode(OriginCode::DetailedSettingsPage);
  uint32_t flags = 0;
  if (!port_ || !port_->GetCameraFlags(flags)) {
    endCode_.SetCompulsory(ErrorNumber::Communication);
    ReportError(Handle(), endCode_, port_);
    return false;
  }
  if (ui::Window* b = Control(kPersonalFunctions)) b->Enable((flags & kFlagPersonalFunctions) != 0);
  const std::pair<int, int> icons[] = {{icon::kCustomFunctions, kCustomFunctions},
                                       {icon::kPersonalWhiteBalance, kPersonalWhiteBalance},
                                       {icon::kParameters, kParameterSets},
                                       {icon::kPersonalFunctions, kPersonalFunctions},
                                       {icon::kIptc, kIptc}};
  for (size_t i = 0; i < icons_.size(); ++i) {
    icons_[i] = LoadIconBitmap(icons[i].first, ui::DisplayScale());
    if (!icons_[i]) {
      endCode_.SetCompulsory(ErrorNumber::Internal);
      ReportError(Handle(), endCode_, port_);
      return false;
    }
    if (auto* button = ControlAs<ui::Button>(icons[i].second)) button->SetImage(icons_[i]);
  }
  return true;
}

void DetailedSettingsPage::OnDestroy() {
  for (ui::Dialog* dialog : functionDialogs_) {
    if (dialog->Handle() && !dialog->IsEnded())
      ui::Send(dialog->Handle(), Messages().portionEnd, 0, 0);
  }
  for (size_t i = 0; i < icons_.size(); ++i) icons_[i].reset();
}

}  // namespace csu
