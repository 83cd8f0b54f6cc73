/*
 * Prepares a page of settings buttons: Init stores the port and hands the model profile's entries
 * to Launch, then OnInitDialog uses that port to read the camera flags and puts an icon on each
 * button. A failed read or a missing icon is reported at once and makes OnInitDialog return false.
 */
#include "maindialogs/DetailedSettingsPage.h"

#include "camera/CameraPort.h"
#include "dialogs/ReportError.h"
#include "maindialogs/MainDialogIds.h"
#include "resources/icons/IconResources.h"
#include "ui/controls/Button.h"
#include "ui/core/DisplayScale.h"

namespace csu {
namespace {

using namespace mainids;

constexpr uint32_t kFlagPersonalFunctions = 0x800000;

}  // namespace

DetailedSettingsPage::DetailedSettingsPage() : StandardPage(OriginCode::DetailedSettingsPage) {}

DetailedSettingsPage::~DetailedSettingsPage() = default;

void DetailedSettingsPage::Init(CameraPort& port, const ModelProfile& profile) {
  SetPort(&port);
  Launch(kPersonalWhiteBalance, profile.personalWhiteBalance);
  Launch(kPersonalFunctions, profile.personalFunctions);
  Launch(kParameterSets, profile.parameterSets);
  endCode_ = EndCode(OriginCode::DetailedSettingsPage);
}

bool DetailedSettingsPage::OnInitDialog() {
  endCode_ = EndCode(OriginCode::DetailedSettingsPage);
  uint32_t flags = 0;
  if (!Port() || !Port()->GetCameraFlags(flags)) {
    endCode_.SetCompulsory(ErrorNumber::Communication);
    ReportError(Handle(), endCode_, Port());
    return false;
  }
  if (ui::Window* b = Control(kPersonalFunctions)) b->Enable((flags & kFlagPersonalFunctions) != 0);
  // Each row pairs an icon with the control that shows it. The loop below runs to the size of
  // icons_, so the table needs a row for every element of that array.
  const std::pair<int, int> icons[] = {{icon::kCustomFunctions, kCustomFunctions},
                                       {icon::kPersonalWhiteBalance, kPersonalWhiteBalance},
                                       {icon::kParameters, kParameterSets},
                                       {icon::kPersonalFunctions, kPersonalFunctions},
                                       {icon::kIptc, kIptc}};
  for (size_t i = 0; i < icons_.size(); ++i) {
    icons_[i] = LoadIconBitmap(icons[i].first, ui::DisplayScale());
    if (!icons_[i]) {
      endCode_.SetCompulsory(ErrorNumber::Internal);
      ReportError(Handle(), endCode_, Port());
      return false;
    }
    // The page keeps its own reference to each picture in icons_ until OnDestroy releases it.
    if (auto* button = ControlAs<ui::Button>(icons[i].second)) button->SetImage(icons_[i]);
  }
  return true;
}

void DetailedSettingsPage::OnDestroy() {
  for (auto& icon : icons_) icon.reset();
}

}  // namespace csu
